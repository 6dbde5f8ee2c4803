#pragma once
// PDF failures as the user reads them.

#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include "tools_files/pdf/file_output.hpp"

namespace tools_files {

/// A PDF that cannot be read or written; the message is for the user.
class PdfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A PDF that opens only with its user password, and none or a wrong one was given.
class PasswordNeeded : public PdfError {
public:
    PasswordNeeded() : PdfError("الملف محمي بباسورد") {}
};

inline constexpr const char* CANNOT_WRITE = "مقدرناش نكتب في الفولدر ده";
inline constexpr const char* DISK_FULL = "المساحة خلصت على الهارد";
inline constexpr const char* DAMAGED = "الملف بايظ أو مش PDF";

/// Runs `step`, turning every failure into a PdfError whose reason says plainly what went
/// wrong: a password, a damaged file, a file that cannot be opened, too little memory.
/// Failures of writing are told apart where they happen (`write_pdf`), not by their text.
template <class Step>
auto pdf_guarded(Step step) -> decltype(step())
{
    try {
        return step();
    } catch (const PdfError&) {
        throw;
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password)
            throw PasswordNeeded();
        if (e.getErrorCode() == qpdf_e_system)
            throw PdfError("مقدرناش نقرا الملف");
        throw PdfError(DAMAGED);
    } catch (const QPDFSystemError&) {
        throw PdfError("مقدرناش نفتح الملف");
    } catch (const std::filesystem::filesystem_error&) {
        throw PdfError(CANNOT_WRITE);
    } catch (const std::bad_alloc&) {
        throw PdfError("الملف محتاج ذاكرة أكتر من اللي في الجهاز");
    } catch (const std::length_error&) {
        throw PdfError("الملف محتاج ذاكرة أكتر من اللي في الجهاز");
    } catch (const std::exception&) {
        throw PdfError(DAMAGED);
    }
}

/// Streams that a writer compresses get zlib's best level.
inline void compress_best()
{
    Pl_Flate::setCompressionLevel(9);
}

/// Writes `pdf` to `output` with a writer that `setup` configures, under a temporary name
/// until it is whole: a file that cannot be written, or a full disk, is said as such,
/// whatever the operating system called it, and leaves nothing under `output`.
template <class Setup>
void write_pdf(QPDF& pdf, const std::string& output, Setup setup)
{
    compress_best();
    try {
        platform::WholeFile file(output);
        FileOutput pipe(file);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&pipe);
        setup(writer);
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
