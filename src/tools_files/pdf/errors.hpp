#pragma once
// PDF failures as the user reads them.

#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFSystemError.hh>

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

}  // namespace tools_files
