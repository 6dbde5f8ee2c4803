#pragma once
// A PDF's page tree walked without recursion, so no file decides how deep the stack goes.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <vector>

namespace tools_files {

/// The pages of `pdf` in order. A node met a second time (a loop, a shared subtree) is
/// passed over; nothing but the tree's dictionaries is read.
std::vector<QPDFObjectHandle> page_list(QPDF& pdf);

/// When the page tree is deeper than a few levels, or meets a node twice, makes it one
/// level deep: every page under the root, with the attributes it inherited (resources,
/// boxes, rotation) set on itself. qpdf walks the tree by recursion in places, which a
/// file with thousands of levels would take past the end of the stack.
void flatten_deep_page_tree(QPDF& pdf);

/// For a file whose page tree gives no page (its catalog points at a tree that is gone
/// or broken): a new tree of every page object the file holds, in the file's order, as a
/// reader that finds pages without the tree shows them. Gives how many it found.
size_t recover_lost_pages(QPDF& pdf);

}  // namespace tools_files
