#pragma once
// Where the PDF tools' files go: whole, or not at all.

#include <cstddef>
#include <string>
#include <system_error>

#include <qpdf/Pipeline.hh>

#include "platform/whole_file.hpp"

namespace tools_files {

/// What a person reads when a file could not be written because of `error`.
std::string cannot_write(const std::error_code& error);

/// The bytes a QPDFWriter hands on, into a file that takes its name once whole.
class FileOutput : public Pipeline {
public:
    explicit FileOutput(platform::WholeFile& file) : Pipeline("file output", nullptr), file_(file) {}
    void write(unsigned char const* data, std::size_t size) override { file_.write(data, size); }
    void finish() override {}

private:
    platform::WholeFile& file_;
};

}  // namespace tools_files
