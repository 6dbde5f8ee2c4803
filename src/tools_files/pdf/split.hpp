#pragma once
// Copying chosen pages of a PDF into new files, through qpdf.

#include <string>
#include <vector>

#include "tools_files/pdf/errors.hpp"

namespace tools_files {

/// The number of pages of the PDF at `path`, as its page tree states it. Throws PdfError.
int pdf_page_count(const std::string& path);

/// Writes the pages that the typed `list` names (see parse_ranges), counted in the file
/// itself, to `output`; gives how many. A source locked by a user password is opened with
/// `password`, and its outputs keep its protection. Throws PageListError or PdfError
/// (PasswordNeeded when the password does not open it).
int write_listed_pages(const std::string& source, const std::string& list, const std::string& output,
                       const std::string& password = "");

/// Writes the zero-based `pages` of `source`, in that order, to `output` (replaced).
/// Each new file holds only what its pages use: links to pages left out are dropped,
/// bookmarks that lead into its pages stay.
/// Throws PdfError.
void write_pages(const std::string& source, const std::vector<int>& pages, const std::string& output);

/// Writes every page of `source` to its own file in `folder` (made when missing);
/// gives the page count. `password` as for write_listed_pages. Throws PdfError.
int write_each_page(const std::string& source, const std::string& folder, const std::string& password = "");

}  // namespace tools_files
