#pragma once
// Copying chosen pages of a PDF into new files, through qpdf.

#include <string>
#include <vector>

#include "tools_files/pdf/errors.hpp"
#include "tools_files/pdf/progress.hpp"

namespace tools_files {

/// The number of pages of the PDF at `path`, as its page tree states it. Throws PdfError.
int pdf_page_count(const std::string& path);

/// Writes the pages that the typed `list` names (see parse_ranges), counted in the file
/// itself, to `output`; gives how many. A source locked by a user password is opened with
/// `password`, and its outputs keep its protection. Throws PageListError or PdfError
/// (PasswordNeeded when the password does not open it; Stopped when `progress` says stop,
/// leaving no file). `progress`, when given, hears how much of the file is written.
int write_listed_pages(const std::string& source, const std::string& list, const std::string& output,
                       const std::string& password = "", PdfProgress* progress = nullptr);

/// Writes the zero-based `pages` of `source`, in that order, to `output` (replaced).
/// Each new file holds only what its pages use: links to pages left out are dropped,
/// bookmarks that lead into its pages stay.
/// Throws PdfError.
void write_pages(const std::string& source, const std::vector<int>& pages, const std::string& output);

/// Writes every page of `source` to its own file in `folder` (made when missing);
/// gives the page count. `password` and `progress` as for write_listed_pages, `progress`
/// hearing the pages done. Throws PdfError; a stop leaves none of the document's page
/// files, and no folder made for them.
int write_each_page(const std::string& source, const std::string& folder, const std::string& password = "",
                    PdfProgress* progress = nullptr);

}  // namespace tools_files
