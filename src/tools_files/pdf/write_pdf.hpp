#pragma once
// Writing a whole PDF: to a file that appears only once complete, or to memory.

#include <memory>
#include <string>

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDFWriter.hh>

#include "tools_files/pdf/errors.hpp"
#include "tools_files/pdf/file_output.hpp"
#include "tools_files/pdf/progress.hpp"

namespace tools_files {

/// Streams that a writer compresses get zlib's best level.
inline void compress_best()
{
    Pl_Flate::setCompressionLevel(9);
}

/// Writes `pdf` to `output`, with the permission bits of `source`, the file it was made
/// from, and a writer that `setup` configures, under a temporary name
/// until it is whole: a file that cannot be written, or a full disk, is said as such,
/// whatever the operating system called it, and leaves nothing under `output`; nor does a
/// stop through `progress`, which hears how much is written.
template <class Setup>
void write_pdf(QPDF& pdf, const std::string& output, const std::string& source, Setup setup,
               PdfProgress* progress = nullptr)
{
    compress_best();
    try {
        platform::WholeFile file(output, source);
        FileOutput pipe(file);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&pipe);
        setup(writer);
        if (progress)
            writer.registerProgressReporter(std::make_shared<QPDFWriter::FunctionProgressReporter>([progress](int percent) {
                progress->written_percent = percent;
                progress->check();
            }));
        writer.write();
        file.commit();
    } catch (const std::system_error& e) {
        throw PdfError(cannot_write(e.code()));
    }
}

/// `pdf` as the bytes of a file, written as `write_pdf` writes it.
template <class Setup>
std::shared_ptr<Buffer> pdf_bytes(QPDF& pdf, Setup setup)
{
    compress_best();
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    setup(writer);
    writer.write();
    return writer.getBufferSharedPointer();
}

}  // namespace tools_files
