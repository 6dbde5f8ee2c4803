#include "tools_files/pdf/split.hpp"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "platform/utf8_path.hpp"
#include "tools_files/pdf/bookmarks.hpp"
#include "tools_files/pdf/open.hpp"
#include "tools_files/pdf/page_ranges.hpp"

namespace tools_files {
namespace {

// The page a link annotation leads to, or a null handle.
QPDFObjectHandle link_target(QPDFObjectHandle annotation)
{
    QPDFObjectHandle dest = annotation.getKey("/Dest");
    if (dest.isNull()) {
        QPDFObjectHandle action = annotation.getKey("/A");
        if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
            dest = action.getKey("/D");
    }
    if (dest.isArray() && dest.getArrayNItems() > 0)
        return dest.getArrayItem(0);
    return QPDFObjectHandle::newNull();
}

// On the kept pages, in memory only: links to pages left out go, and resources the
// pages do not use go, so the new file does not pull in the rest of the document.
void trim_for(const std::vector<QPDFPageObjectHelper>& pages, const std::vector<int>& kept)
{
    std::set<QPDFObjGen> kept_pages;
    for (int index : kept)
        kept_pages.insert(pages[static_cast<size_t>(index)].getObjectHandle().getObjGen());
    for (int index : kept) {
        QPDFPageObjectHelper page = pages[static_cast<size_t>(index)];
        QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
        if (annots.isArray()) {
            QPDFObjectHandle remaining = QPDFObjectHandle::newArray();
            for (int i = 0; i < annots.getArrayNItems(); ++i) {
                QPDFObjectHandle annotation = annots.getArrayItem(i);
                QPDFObjectHandle target = annotation.isDictionary() ? link_target(annotation) : QPDFObjectHandle::newNull();
                if (target.isIndirect() && !kept_pages.count(target.getObjGen()))
                    continue;
                remaining.appendItem(annotation);
            }
            page.getObjectHandle().replaceKey("/Annots", remaining);
        }
        page.removeUnreferencedResources();
    }
}

void write(const std::vector<QPDFPageObjectHelper>& pages, const std::vector<Bookmark>& bookmarks,
           const std::vector<int>& selection, const std::string& output)
{
    QPDF out;
    out.emptyPDF();
    QPDFPageDocumentHelper added(out);
    for (int index : selection)
        added.addPage(pages[static_cast<size_t>(index)], false);
    if (!bookmarks.empty()) {
        const std::vector<QPDFPageObjectHelper> copies = added.getAllPages();
        std::map<QPDFObjGen, QPDFObjectHandle> copy_of;
        for (size_t i = 0; i < selection.size(); ++i)
            copy_of.emplace(pages[static_cast<size_t>(selection[i])].getObjectHandle().getObjGen(),
                            copies[i].getObjectHandle());
        write_bookmarks(out, bookmarks, copy_of);
    }
    QPDFWriter writer(out, output.c_str());
    writer.setStreamDataMode(qpdf_s_compress);
    writer.write();
}

}  // namespace

int pdf_page_count(const std::string& path)
{
    return pdf_guarded([&] {
        std::unique_ptr<OpenPdf> open = open_pdf(path);
        return static_cast<int>(QPDFPageDocumentHelper(open->pdf).getAllPages().size());
    });
}

void write_pages(const std::string& source, const std::vector<int>& selection, const std::string& output)
{
    pdf_guarded([&] {
        std::unique_ptr<OpenPdf> open = open_pdf(source);
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(open->pdf).getAllPages();
        trim_for(pages, selection);
        write(pages, read_bookmarks(open->pdf), selection, output);
        return 0;
    });
}

int write_each_page(const std::string& source, const std::string& folder)
{
    return pdf_guarded([&] {
        std::unique_ptr<OpenPdf> open = open_pdf(source);
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(open->pdf).getAllPages();
        const std::vector<Bookmark> bookmarks = read_bookmarks(open->pdf);
        std::filesystem::create_directories(platform::fs_path(folder));
        for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
            trim_for(pages, {i});
            const std::filesystem::path file = platform::fs_path(folder) / platform::fs_path(page_file_name(i + 1));
            write(pages, bookmarks, {i}, platform::utf8_string(file));
        }
        return static_cast<int>(pages.size());
    });
}

}  // namespace tools_files
