#pragma once
// Where bookmarks and links lead: explicit destinations, named ones (the /Dests name tree
// and the older /Dests dictionary) and destination dictionaries << /D [...] >>.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tools_files {

/// A destination resolved: the page object and how it is shown (e.g. /XYZ 0 792 0).
struct Target {
    QPDFObjectHandle page;
    std::vector<QPDFObjectHandle> view;  ///< plain values, free to go into any document
};

class Destinations {
public:
    /// Reads every named destination of `pdf` once, each tree node at most once.
    explicit Destinations(QPDF& pdf);

    /// The page `dest` leads to, through names and /D dictionaries; none when it leads
    /// to no page of this document.
    std::optional<Target> resolve(QPDFObjectHandle dest) const;

    /// The destination of a bookmark or a link annotation: /Dest, or the /D of a GoTo action.
    static QPDFObjectHandle of(QPDFObjectHandle item);

    /// The names that lead into the `kept` pages, as explicit destinations: a name tree
    /// of one node (for /Names /Dests) and a /Dests dictionary; null where none is left.
    std::pair<QPDFObjectHandle, QPDFObjectHandle> kept_names(const std::set<QPDFObjGen>& kept) const;

private:
    std::map<std::string, QPDFObjectHandle> by_string_;  // the name tree
    std::map<std::string, QPDFObjectHandle> by_name_;    // the /Dests dictionary
    // Every name that leads to a page, by that page, with its explicit destination, made
    // once: a split into single pages asks for each page's names.
    struct PageName {
        bool in_tree;
        std::string name;
        QPDFObjectHandle explicit_dest;
    };
    std::map<QPDFObjGen, std::vector<PageName>> names_of_page_;
};

}  // namespace tools_files
