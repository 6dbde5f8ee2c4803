#pragma once
// Page lists as people type them ("1-3, 5", "٣،٥", "8-") and the names of split files.

#include <stdexcept>
#include <string>
#include <vector>

namespace tools_files {

/// A page list that cannot be read; the message is for the user.
class PageListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The zero-based pages that `text` names, in its order, each once, for a document of
/// `total` pages. Throws PageListError.
std::vector<int> parse_ranges(const std::string& text, int total);

/// `path` without the extension of its file name (a name without "." stays whole).
std::string without_extension(const std::string& path);
/// "{base} - صفحات": the folder of one file per page.
std::string each_page_folder(const std::string& source);
/// "صفحة {i}.pdf" in that folder.
std::string page_file_name(int page_number);
/// "{base} - صفحات {list}.pdf", the list without blanks and with Arabic commas.
std::string range_file(const std::string& source, const std::string& typed_list);

}  // namespace tools_files
