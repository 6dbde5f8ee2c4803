/*
 * Reads and repairs the page tree of a PDF. walk() goes through the tree with a stack of its own
 * and gives the pages, their inherited attributes and whether the tree was irregular; page_list()
 * takes the pages, and flatten_deep_page_tree() rebuilds the tree from all three.
 * recover_lost_pages() does not use the tree at all but searches the file's objects.
 */
#include "tools_files/pdf/page_tree.hpp"

#include <array>
#include <set>

namespace tools_files {
namespace {

// Real page trees are two to five levels deep; qpdf's recursion is safe far beyond this.
constexpr int MOST_LEVELS = 32;

constexpr std::array<const char*, 4> INHERITED = {"/Resources", "/MediaBox", "/CropBox", "/Rotate"};

// `inherited` runs parallel to INHERITED; a handle left uninitialized means that neither the node
// nor an ancestor set that key.
struct Node {
    QPDFObjectHandle dict;
    int level;
    std::array<QPDFObjectHandle, INHERITED.size()> inherited;
};

struct Walk {
    std::vector<Node> pages;  // each with what it inherits
    bool irregular = false;   // deeper than MOST_LEVELS, or a node met twice
};

// A missing or wrong /Type does not stop the descent: a /Kids array is enough unless the node
// calls itself a /Page.
bool is_inner_node(QPDFObjectHandle node)
{
    return node.getKey("/Kids").isArray() && !node.getKey("/Type").isNameAndEquals("/Page");
}

Walk walk(QPDF& pdf)
{
    Walk result;
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    if (!root.isDictionary())
        return result;
    std::set<QPDFObjGen> seen;
    std::vector<Node> stack{{root, 0, {}}};
    while (!stack.empty()) {
        Node node = std::move(stack.back());
        stack.pop_back();
        // Only indirect nodes have an object number to remember. A page listed twice is kept at
        // its first place, and the second meeting marks the tree irregular.
        if (!node.dict.isDictionary() || (node.dict.isIndirect() && !seen.insert(node.dict.getObjGen()).second)) {
            result.irregular = true;
            continue;
        }
        // The root is level 0, so level 33 is the first to set this. The walk still goes on, so
        // deeper pages are collected too.
        if (node.level > MOST_LEVELS)
            result.irregular = true;
        // The nearest value wins: with /Rotate 90 on the root and 0 on the page, the page keeps 0.
        for (size_t i = 0; i < INHERITED.size(); ++i)
            if (node.dict.hasKey(INHERITED[i]))
                node.inherited[i] = node.dict.getKey(INHERITED[i]);
        if (!is_inner_node(node.dict)) {
            if (node.dict.isIndirect())
                result.pages.push_back(std::move(node));
            continue;
        }
        QPDFObjectHandle kids = node.dict.getKey("/Kids");
        // Pushed last to first, so that kids A, B, C come off the stack as A, B, C, with all of
        // A's subtree before B.
        for (int i = kids.getArrayNItems() - 1; i >= 0; --i)
            stack.push_back({kids.getArrayItem(i), node.level + 1, node.inherited});
    }
    return result;
}

}  // namespace

std::vector<QPDFObjectHandle> page_list(QPDF& pdf)
{
    std::vector<QPDFObjectHandle> pages;
    for (const Node& node : walk(pdf).pages)
        pages.push_back(node.dict);
    return pages;
}

void flatten_deep_page_tree(QPDF& pdf)
{
    const Walk found = walk(pdf);
    if (!found.irregular)
        return;
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    QPDFObjectHandle kids = QPDFObjectHandle::newArray();
    // The Node is a copy, but its handle still refers to the document's own page, so the replaced
    // keys land there. They must be set because the nodes in between are about to drop out.
    for (Node page : found.pages) {
        for (size_t i = 0; i < INHERITED.size(); ++i)
            if (page.inherited[i].isInitialized() && !page.inherited[i].isNull())
                page.dict.replaceKey(INHERITED[i], page.inherited[i]);
        page.dict.replaceKey("/Parent", root);
        kids.appendItem(page.dict);
    }
    root.replaceKey("/Kids", kids);
    root.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(found.pages.size())));
    // In a looped tree the root may name one of its own descendants as parent.
    root.removeKey("/Parent");
}

size_t recover_lost_pages(QPDF& pdf)
{
    QPDFObjectHandle kids = QPDFObjectHandle::newArray();
    // Indirect from the start, so that pages can refer to it as /Parent before it is filled in.
    QPDFObjectHandle root = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    size_t found = 0;
    for (QPDFObjectHandle& object : pdf.getAllObjects()) {
        if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/Page"))
            continue;
        // What it inherited went with the lost tree: a page needs a size at least.
        if (!object.getKey("/MediaBox").isArray())
            object.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle({0, 0, 612, 792}));
        object.replaceKey("/Parent", root);
        kids.appendItem(object);
        ++found;
    }
    // With nothing found, the catalog keeps the /Pages entry it had.
    if (found == 0)
        return 0;
    root.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
    root.replaceKey("/Kids", kids);
    root.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(found)));
    pdf.getRoot().replaceKey("/Pages", root);
    // qpdf keeps its own list of pages, which must be read again from the new tree.
    pdf.updateAllPagesCache();
    return found;
}

}  // namespace tools_files
