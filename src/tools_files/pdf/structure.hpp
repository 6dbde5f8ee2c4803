#pragma once
// A tagged document's structure (what makes it readable aloud and reflowable) for the
// pages a split keeps.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <functional>
#include <set>
#include <string>

namespace tools_files {

/// Sets `key` of a dictionary for the output being written, to be undone afterwards.
using SetForOutput = std::function<void(QPDFObjectHandle dict, const std::string& key, QPDFObjectHandle value)>;

/// The structure tree `root` (a /StructTreeRoot) for the `kept` pages: every element that
/// marks content or an annotation of a kept page stays with the elements above it, the
/// others go, and the parent tree keeps the kept pages' entries; with every page kept,
/// all of it. Its changes go through `set`. Null when nothing of it concerns the pages.
QPDFObjectHandle kept_structure(QPDF& pdf, QPDFObjectHandle root, const std::set<QPDFObjGen>& kept,
                                const SetForOutput& set);

}  // namespace tools_files
