/*
 * Finds the page that a PDF destination leads to, whether it is given as an array, a dictionary or
 * a name. The constructor first gathers the named destinations from the catalog's name tree and
 * its /Dests dictionary, then resolves each one and files it under its page. resolve looks names
 * up in those two maps, of takes the destination out of an outline item or similar dictionary, and
 * kept_names turns the per-page lists back into name structures for a chosen set of pages.
 */
#include "tools_files/pdf/destinations.hpp"

#include <set>

namespace tools_files {
namespace {

// A name that leads to a dictionary that leads to a name...: a few steps are real, more are a loop.
constexpr int MOST_STEPS = 4;

// Every key → value pair of the name tree under `root`.
void read_name_tree(QPDFObjectHandle root, std::map<std::string, QPDFObjectHandle>& out)
{
    // Only indirect nodes can form a loop, so only they are remembered; one met again is skipped.
    std::set<QPDFObjGen> seen;
    std::vector<QPDFObjectHandle> stack{root};
    while (!stack.empty()) {
        QPDFObjectHandle node = stack.back();
        stack.pop_back();
        if (!node.isDictionary() || (node.isIndirect() && !seen.insert(node.getObjGen()).second))
            continue;
        // Keys and values alternate, so a last key without a value is dropped. The first value met
        // for a key stays, as emplace does not overwrite.
        if (QPDFObjectHandle names = node.getKey("/Names"); names.isArray())
            for (int i = 0; i + 1 < names.getArrayNItems(); i += 2)
                if (QPDFObjectHandle key = names.getArrayItem(i); key.isString())
                    out.emplace(key.getStringValue(), names.getArrayItem(i + 1));
        // Pushed last to first, so that the stack gives the kids back in their own order.
        if (QPDFObjectHandle kids = node.getKey("/Kids"); kids.isArray())
            for (int i = kids.getArrayNItems() - 1; i >= 0; --i)
                stack.push_back(kids.getArrayItem(i));
    }
}

// Numbers, names and null: what follows the page in a destination.
bool plain_value(QPDFObjectHandle item)
{
    return item.isNumber() || item.isName() || item.isNull();
}

}  // namespace

Destinations::Destinations(QPDF& pdf)
{
    QPDFObjectHandle root = pdf.getRoot();
    if (QPDFObjectHandle names = root.getKey("/Names"); names.isDictionary())
        read_name_tree(names.getKey("/Dests"), by_string_);
    if (QPDFObjectHandle dests = root.getKey("/Dests"); dests.isDictionary())
        for (const auto& [key, value] : dests.getDictAsMap())
            by_name_.emplace(key, value);
    // Both maps must be full before this loop, because resolve may follow one name to another.
    // Names that lead to no page are left out.
    for (bool in_tree : {true, false})
        for (const auto& [name, value] : in_tree ? by_string_ : by_name_)
            if (std::optional<Target> target = resolve(value)) {
                QPDFObjectHandle explicit_dest = QPDFObjectHandle::newArray({target->page});
                for (const QPDFObjectHandle& part : target->view)
                    explicit_dest.appendItem(part);
                names_of_page_[target->page.getObjGen()].push_back({in_tree, name, explicit_dest});
            }
}

// Gives the name tree and the /Dests dictionary, in that order, each null when no name leads to a
// page in `kept`. The pages are identified by their object numbers in the document the constructor
// read, and the destinations still refer to those page objects.
std::pair<QPDFObjectHandle, QPDFObjectHandle> Destinations::kept_names(const std::set<QPDFObjGen>& kept) const
{
    // Sorted, as a name tree's keys must be.
    std::map<std::string, QPDFObjectHandle> tree_names, dict_names;
    for (const QPDFObjGen& page : kept) {
        auto names = names_of_page_.find(page);
        if (names == names_of_page_.end())
            continue;
        for (const PageName& name : names->second)
            (name.in_tree ? tree_names : dict_names).emplace(name.name, name.explicit_dest);
    }
    QPDFObjectHandle tree = QPDFObjectHandle::newNull(), dict = QPDFObjectHandle::newNull();
    if (!tree_names.empty()) {
        QPDFObjectHandle pairs = QPDFObjectHandle::newArray();
        for (const auto& [name, dest] : tree_names) {
            pairs.appendItem(QPDFObjectHandle::newString(name));
            pairs.appendItem(dest);
        }
        tree = QPDFObjectHandle::newDictionary();
        tree.replaceKey("/Names", pairs);
    }
    if (!dict_names.empty()) {
        dict = QPDFObjectHandle::newDictionary();
        for (const auto& [name, dest] : dict_names)
            dict.replaceKey(name, dest);
    }
    return {tree, dict};
}

std::optional<Target> Destinations::resolve(QPDFObjectHandle dest) const
{
    // Each step replaces `dest` by what it leads to. A name for a dictionary whose /D is an array
    // takes two steps, and the third finds the array and stops. A loop runs out of steps and fails
    // the array test below.
    for (int step = 0; step < MOST_STEPS; ++step) {
        if (dest.isName() || dest.isString()) {
            const auto& names = dest.isName() ? by_name_ : by_string_;
            auto found = names.find(dest.isName() ? dest.getName() : dest.getStringValue());
            if (found == names.end())
                return std::nullopt;
            dest = found->second;
        } else if (dest.isDictionary()) {
            dest = dest.getKey("/D");
        } else {
            break;
        }
    }
    if (!dest.isArray() || dest.getArrayNItems() == 0)
        return std::nullopt;
    QPDFObjectHandle page = dest.getArrayItem(0);
    // The page must be a reference to a dictionary, since callers identify it by its object
    // number; a bare page number is refused.
    if (!page.isIndirect() || !page.isDictionary())
        return std::nullopt;
    Target target{page, {}};
    // The view ends at the first item that is not plain, and what came before it is kept.
    for (int i = 1; i < dest.getArrayNItems(); ++i) {
        QPDFObjectHandle item = dest.getArrayItem(i);
        if (!plain_value(item))
            break;
        // A value of its own, not a reference into the source.
        target.view.push_back(item.isIndirect() ? QPDFObjectHandle::parse(item.unparseResolved()) : item);
    }
    return target;
}

QPDFObjectHandle Destinations::of(QPDFObjectHandle item)
{
    if (!item.isDictionary())
        return QPDFObjectHandle::newNull();
    QPDFObjectHandle dest = item.getKey("/Dest");
    // The action counts only when there is no /Dest, and only if it is a GoTo; otherwise the
    // result stays null, which resolve turns into no target.
    if (dest.isNull()) {
        QPDFObjectHandle action = item.getKey("/A");
        if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
            dest = action.getKey("/D");
    }
    return dest;
}

}  // namespace tools_files
