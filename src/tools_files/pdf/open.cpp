#include "tools_files/pdf/open.hpp"

#include <filesystem>
#include <fstream>

#include "platform/text/utf8_path.hpp"
#include "tools_files/pdf/errors.hpp"
#include "tools_files/pdf/page_tree.hpp"

namespace tools_files {
namespace {

// Larger files are read from disk as qpdf needs them, so memory stays modest.
constexpr std::uintmax_t MOST_IN_MEMORY = 64 * 1024 * 1024;

// A document is its pages: with none to be found, even past a broken tree, nothing
// written from it could be told a success.
void shape_page_tree(QPDF& pdf)
{
    flatten_deep_page_tree(pdf);
    if (page_list(pdf).empty() && recover_lost_pages(pdf) == 0)
        throw PdfError(DAMAGED);
}

}  // namespace

std::unique_ptr<OpenPdf> open_pdf(const std::string& path, const std::string& password)
{
    auto open = std::make_unique<OpenPdf>();
    open->pdf.setSuppressWarnings(true);
    const std::filesystem::path file = platform::fs_path(path);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // Anything unusual is left to qpdf's own reading, which says what went wrong.
    if (!ec && size <= MOST_IN_MEMORY) {
        std::ifstream in(file, std::ios::binary);
        open->bytes.resize(static_cast<std::size_t>(size));
        if (in.read(open->bytes.data(), static_cast<std::streamsize>(size))) {
            open->pdf.processMemoryFile(path.c_str(), open->bytes.data(), open->bytes.size(), password.c_str());
            shape_page_tree(open->pdf);
            return open;
        }
        open->bytes.clear();
    }
    open->pdf.processFile(path.c_str(), password.c_str());
    shape_page_tree(open->pdf);
    return open;
}

}  // namespace tools_files
