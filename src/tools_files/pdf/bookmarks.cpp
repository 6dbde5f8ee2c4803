#include "tools_files/pdf/bookmarks.hpp"

#include <optional>
#include <set>

namespace tools_files {
namespace {

// Outlines nested deeper than this are left out: no reader shows them, and every step
// over the kept tree may then recurse safely.
constexpr int MOST_LEVELS = 64;

Bookmark bookmark_of(QPDFObjectHandle dict, const Destinations& dests)
{
    Bookmark mark;
    if (QPDFObjectHandle title = dict.getKey("/Title"); title.isString())
        mark.title = title.getStringValue();
    mark.open = dict.getKey("/Count").isInteger() && dict.getKey("/Count").getIntValue() > 0;
    if (std::optional<Target> target = dests.resolve(Destinations::of(dict))) {
        mark.page = target->page.getObjGen();
        mark.view = std::move(target->view);
    }
    return mark;
}

// A bookmark of the new file, before its links to its neighbours are set.
struct Kept {
    QPDFObjectHandle dict;
    bool open = false;
    std::vector<Kept> kids;
};

// The destination [page view...] in `out`, or none when the page is not there.
std::optional<QPDFObjectHandle> destination(const Bookmark& mark, const std::map<QPDFObjGen, QPDFObjectHandle>& copy_of)
{
    auto page = copy_of.find(mark.page);
    if (page == copy_of.end())
        return std::nullopt;
    QPDFObjectHandle dest = QPDFObjectHandle::newArray();
    dest.appendItem(page->second);
    if (mark.view.empty())
        dest.appendItem(QPDFObjectHandle::newName("/Fit"));
    for (const QPDFObjectHandle& part : mark.view)
        dest.appendItem(part);
    return dest;
}

std::vector<Kept> keep(QPDF& out, const std::vector<Bookmark>& marks,
                       const std::map<QPDFObjGen, QPDFObjectHandle>& copy_of)
{
    std::vector<Kept> kept;
    for (const Bookmark& mark : marks) {
        std::vector<Kept> kids = keep(out, mark.kids, copy_of);
        std::optional<QPDFObjectHandle> dest = destination(mark, copy_of);
        if (!dest && kids.empty())
            continue;
        if (!dest)
            dest = kids.front().dict.getKey("/Dest").shallowCopy();
        QPDFObjectHandle dict = out.makeIndirectObject(QPDFObjectHandle::newDictionary());
        dict.replaceKey("/Title", QPDFObjectHandle::newString(mark.title));
        dict.replaceKey("/Dest", *dest);
        kept.push_back({dict, mark.open, std::move(kids)});
    }
    return kept;
}

// How many bookmarks below these would show were their parent open.
int shown_below(const std::vector<Kept>& kept)
{
    int count = 0;
    for (const Kept& item : kept)
        count += 1 + (item.open ? shown_below(item.kids) : 0);
    return count;
}

// Links the items under `parent`: /Parent, /Prev, /Next, the parent's /First, /Last, /Count.
void link(QPDFObjectHandle parent, bool parent_open, const std::vector<Kept>& kept)
{
    for (size_t i = 0; i < kept.size(); ++i) {
        QPDFObjectHandle dict = kept[i].dict;
        dict.replaceKey("/Parent", parent);
        if (i > 0)
            dict.replaceKey("/Prev", kept[i - 1].dict);
        if (i + 1 < kept.size())
            dict.replaceKey("/Next", kept[i + 1].dict);
        if (!kept[i].kids.empty())
            link(dict, kept[i].open, kept[i].kids);
    }
    parent.replaceKey("/First", kept.front().dict);
    parent.replaceKey("/Last", kept.back().dict);
    const int count = shown_below(kept);
    parent.replaceKey("/Count", QPDFObjectHandle::newInteger(parent_open ? count : -count));
}

}  // namespace

std::vector<Bookmark> read_bookmarks(QPDF& pdf, const Destinations& dests)
{
    std::vector<Bookmark> marks;
    QPDFObjectHandle outlines = pdf.getRoot().getKey("/Outlines");
    if (!outlines.isDictionary())
        return marks;
    // Each chain of siblings is read whole before any of them is entered, so the vectors
    // the later chains go into no longer move. An item met twice ends its chain.
    struct Chain {
        QPDFObjectHandle first;
        std::vector<Bookmark>* into;
        int level;
    };
    std::set<QPDFObjGen> seen;
    std::vector<Chain> chains{{outlines.getKey("/First"), &marks, 1}};
    while (!chains.empty()) {
        Chain chain = chains.back();
        chains.pop_back();
        std::vector<QPDFObjectHandle> firsts;
        for (QPDFObjectHandle item = chain.first; item.isDictionary() && item.isIndirect() &&
                                                  seen.insert(item.getObjGen()).second;
             item = item.getKey("/Next")) {
            chain.into->push_back(bookmark_of(item, dests));
            firsts.push_back(item.getKey("/First"));
        }
        if (chain.level == MOST_LEVELS)
            continue;
        for (size_t i = 0; i < firsts.size(); ++i)
            if (firsts[i].isDictionary())
                chains.push_back({firsts[i], &(*chain.into)[i].kids, chain.level + 1});
    }
    return marks;
}

QPDFObjectHandle write_bookmarks(QPDF& out, const std::vector<Bookmark>& bookmarks,
                                 const std::map<QPDFObjGen, QPDFObjectHandle>& copy_of)
{
    const std::vector<Kept> kept = keep(out, bookmarks, copy_of);
    if (kept.empty())
        return QPDFObjectHandle::newNull();
    QPDFObjectHandle outlines = out.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    link(outlines, true, kept);
    return outlines;
}

}  // namespace tools_files
