#include "tools_files/pdf/bookmarks.hpp"

#include <qpdf/QPDFOutlineDocumentHelper.hh>

#include <optional>

namespace tools_files {
namespace {

Bookmark bookmark_of(QPDFOutlineObjectHelper item)
{
    Bookmark mark;
    QPDFObjectHandle dict = item.getObjectHandle();
    if (QPDFObjectHandle title = dict.getKey("/Title"); title.isString())
        mark.title = title.getStringValue();
    mark.open = item.getCount() > 0;
    QPDFObjectHandle dest = item.getDest();
    if (dest.isArray() && dest.getArrayNItems() > 0 && dest.getArrayItem(0).isIndirect()) {
        mark.page = dest.getArrayItem(0).getObjGen();
        // Copied out as plain values: they go into another document.
        for (int i = 1; i < dest.getArrayNItems(); ++i)
            mark.view.push_back(QPDFObjectHandle::parse(dest.getArrayItem(i).unparseResolved()));
    }
    for (QPDFOutlineObjectHelper kid : item.getKids())
        mark.kids.push_back(bookmark_of(kid));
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

std::vector<Bookmark> read_bookmarks(QPDF& pdf)
{
    std::vector<Bookmark> marks;
    QPDFOutlineDocumentHelper outlines(pdf);
    for (QPDFOutlineObjectHelper item : outlines.getTopLevelOutlines())
        marks.push_back(bookmark_of(item));
    return marks;
}

void write_bookmarks(QPDF& out, const std::vector<Bookmark>& bookmarks,
                     const std::map<QPDFObjGen, QPDFObjectHandle>& copy_of)
{
    const std::vector<Kept> kept = keep(out, bookmarks, copy_of);
    if (kept.empty())
        return;
    QPDFObjectHandle outlines = out.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    link(outlines, true, kept);
    out.getRoot().replaceKey("/Outlines", outlines);
}

}  // namespace tools_files
