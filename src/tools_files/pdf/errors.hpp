#pragma once
// PDF failures as the user reads them.

#include <filesystem>
#include <stdexcept>
#include <string>

#include <qpdf/QPDFExc.hh>

namespace tools_files {

/// A PDF that cannot be read or written; the message is for the user.
class PdfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Runs `step`, turning qpdf's and the file system's failures into PdfErrors with the
/// common causes said plainly: a password, a damaged file, a folder that takes no files.
template <class Step>
auto pdf_guarded(Step step) -> decltype(step())
{
    try {
        return step();
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password)
            throw PdfError("الملف محمي بباسورد، افتحه الأول وشيل الباسورد");
        throw PdfError("الملف بايظ أو مش PDF");
    } catch (const std::filesystem::filesystem_error&) {
        throw PdfError("مقدرناش نكتب في الفولدر ده");
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        if (what.find("open") != std::string::npos || what.find("write") != std::string::npos)
            throw PdfError("مقدرناش نكتب في الفولدر ده");
        throw PdfError("الملف بايظ أو مش PDF");
    }
}

}  // namespace tools_files
