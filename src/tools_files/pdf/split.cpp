#include "tools_files/pdf/split.hpp"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "platform/memory.hpp"
#include "platform/text/utf8_path.hpp"
#include "tools_files/pdf/bookmarks.hpp"
#include "tools_files/pdf/destinations.hpp"
#include "tools_files/pdf/file_queue.hpp"
#include "tools_files/pdf/open.hpp"
#include "tools_files/pdf/page_ranges.hpp"
#include "tools_files/pdf/page_tree.hpp"
#include "tools_files/pdf/signatures.hpp"
#include "tools_files/pdf/structure.hpp"
#include "tools_files/pdf/write_pdf.hpp"

namespace tools_files {
namespace {

// What the new catalog takes over from the source's as it is: nothing in it leads to a page.
// The output intents go with the metadata: an archival claim in it needs them.
constexpr std::array<const char*, 11> CARRIED = {"/Version",  "/Extensions",   "/Lang",         "/ViewerPreferences",
                                                 "/PageLayout", "/PageMode",    "/Metadata",     "/OutputIntents",
                                                 "/OCProperties", "/NeedsRendering", "/MarkInfo"};

// More pages than any document has: a count above it is not believed. (Checking it against
// the number of objects would read them all, which is what the count saves.)
constexpr long long MOST_STATED_PAGES = 1000000;

// A form field's parents, forms drawn inside forms: real files have a few levels; more
// is a loop or a trap, and qpdf follows nested forms by recursion.
constexpr int MOST_FIELD_LEVELS = 32;
constexpr int MOST_FORM_LEVELS = 32;

// The changes one output makes to the source in memory, undone once it is written, so
// the next output starts from the document as it was read.
class Undo {
public:
    Undo() = default;
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;
    ~Undo()
    {
        for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
            if (step->index >= 0)
                step->holder.setArrayItem(step->index, step->before);
            else if (step->before.isInitialized())
                step->holder.replaceKey(step->key, step->before);
            else
                step->holder.removeKey(step->key);
        }
    }
    void set(QPDFObjectHandle dict, const std::string& key, QPDFObjectHandle value)
    {
        steps_.push_back({dict, key, -1, dict.hasKey(key) ? dict.getKey(key) : QPDFObjectHandle()});
        dict.replaceKey(key, value);
    }
    void set(QPDFObjectHandle array, int index, QPDFObjectHandle value)
    {
        steps_.push_back({array, "", index, array.getArrayItem(index)});
        array.setArrayItem(index, value);
    }

private:
    struct Step {
        QPDFObjectHandle holder;
        std::string key;
        int index;
        QPDFObjectHandle before;
    };
    std::vector<Step> steps_;
};

// True when two pages share a resource dictionary (or its fonts or pictures): each page
// then takes only what it uses, else a file of one page would carry the whole document's.
bool resources_shared(const std::vector<QPDFObjectHandle>& pages)
{
    std::set<QPDFObjGen> seen;
    for (QPDFObjectHandle page : pages) {
        QPDFObjectHandle resources = page.getKey("/Resources");
        for (QPDFObjectHandle dict : {resources, resources.getKeyIfDict("/Font"), resources.getKeyIfDict("/XObject")})
            if (dict.isIndirect() && !seen.insert(dict.getObjGen()).second)
                return true;
    }
    return false;
}

// The source, read once for all its outputs.
struct Source {
    explicit Source(const std::string& path, const std::string& password = "")
        : path(path), open(open_pdf(path, password)), pages(page_list(open->pdf)), dests(open->pdf), bookmarks(read_bookmarks(open->pdf, dests))
    {
        // Each output gets a page tree of its own: what the pages inherited goes onto them.
        QPDFPageDocumentHelper(open->pdf).pushInheritedAttributesToPage();
        for (const QPDFObjectHandle& page : pages)
            all_pages.insert(page.getObjGen());
        shared_resources = resources_shared(pages);
    }
    QPDF& pdf() { return open->pdf; }

    std::string path;
    std::unique_ptr<OpenPdf> open;
    std::vector<QPDFObjectHandle> pages;
    Destinations dests;
    std::vector<Bookmark> bookmarks;
    std::set<QPDFObjGen> all_pages;
    bool shared_resources = false;
};

// True when the forms that `page` draws nest no deeper than MOST_FORM_LEVELS.
bool forms_nest_shallowly(QPDFObjectHandle page)
{
    std::set<QPDFObjGen> seen;
    std::vector<std::pair<QPDFObjectHandle, int>> stack{{page, 0}};
    while (!stack.empty()) {
        auto [holder, level] = stack.back();
        stack.pop_back();
        if (level > MOST_FORM_LEVELS)
            return false;
        QPDFObjectHandle dict = holder.isStream() ? holder.getDict() : holder;
        QPDFObjectHandle xobjects = dict.getKey("/Resources").getKeyIfDict("/XObject");
        if (!xobjects.isDictionary())
            continue;
        for (auto [name, xobject] : xobjects.getDictAsMap())
            if (xobject.isFormXObject() && seen.insert(xobject.getObjGen()).second)
                stack.emplace_back(xobject, level + 1);
    }
    return true;
}

// Links on `page` lead to the kept pages directly; links into pages left out go.
void keep_links(QPDFObjectHandle page, const Destinations& dests, const std::set<QPDFObjGen>& kept, Undo& undo)
{
    QPDFObjectHandle annots = page.getKey("/Annots");
    if (!annots.isArray())
        return;
    QPDFObjectHandle remaining = QPDFObjectHandle::newArray();
    for (int i = 0; i < annots.getArrayNItems(); ++i) {
        QPDFObjectHandle annotation = annots.getArrayItem(i);
        const std::optional<Target> target = dests.resolve(Destinations::of(annotation));
        if (target && !kept.count(target->page.getObjGen()))
            continue;
        if (target) {
            QPDFObjectHandle explicit_dest = QPDFObjectHandle::newArray();
            explicit_dest.appendItem(target->page);
            for (const QPDFObjectHandle& part : target->view)
                explicit_dest.appendItem(part);
            if (annotation.hasKey("/Dest"))
                undo.set(annotation, "/Dest", explicit_dest);
            else
                undo.set(annotation.getKey("/A"), "/D", explicit_dest);
        }
        remaining.appendItem(annotation);
    }
    undo.set(page, "/Annots", remaining);
}

// The source's labels of the kept pages, each run of neighbouring pages as qpdf reckons it.
QPDFObjectHandle page_labels(QPDF& pdf, const std::vector<int>& selection)
{
    QPDFPageLabelDocumentHelper labels(pdf);
    if (!labels.hasPageLabels())
        return QPDFObjectHandle::newNull();
    std::vector<QPDFObjectHandle> nums;
    for (size_t first = 0; first < selection.size();) {
        size_t last = first;
        while (last + 1 < selection.size() && selection[last + 1] == selection[last] + 1)
            ++last;
        labels.getLabelsForPageRange(selection[first], selection[last], static_cast<long long>(first), nums);
        first = last + 1;
    }
    QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
    tree.replaceKey("/Nums", QPDFObjectHandle::newArray(nums));
    return tree;
}

// The top field of every form field with a widget on the kept pages.
std::set<QPDFObjGen> fields_on(const std::vector<QPDFObjectHandle>& pages)
{
    std::set<QPDFObjGen> tops;
    for (QPDFObjectHandle page : pages) {
        QPDFObjectHandle annots = page.getKey("/Annots");
        for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i) {
            QPDFObjectHandle field = annots.getArrayItem(i);
            if (!field.isDictionary() || !field.getKey("/Subtype").isNameAndEquals("/Widget"))
                continue;
            std::set<QPDFObjGen> seen;
            for (int level = 0; level < MOST_FIELD_LEVELS && field.getKey("/Parent").isDictionary() &&
                                seen.insert(field.getObjGen()).second;
                 ++level)
                field = field.getKey("/Parent");
            if (field.isIndirect())
                tops.insert(field.getObjGen());
        }
    }
    return tops;
}

// The source's form with only the fields that show on the kept pages.
QPDFObjectHandle form_for(QPDFObjectHandle form, const std::vector<QPDFObjectHandle>& pages)
{
    if (!form.isDictionary())
        return QPDFObjectHandle::newNull();
    const std::set<QPDFObjGen> tops = fields_on(pages);
    QPDFObjectHandle fields = QPDFObjectHandle::newArray();
    QPDFObjectHandle all = form.getKey("/Fields");
    for (int i = 0; all.isArray() && i < all.getArrayNItems(); ++i)
        if (all.getArrayItem(i).isIndirect() && tops.count(all.getArrayItem(i).getObjGen()))
            fields.appendItem(all.getArrayItem(i));
    if (fields.getArrayNItems() == 0)
        return QPDFObjectHandle::newNull();
    QPDFObjectHandle kept = form.shallowCopy();
    kept.replaceKey("/Fields", fields);
    return kept;
}

// Every reference from what the output holds to a page left out, or to the source's own
// page tree or catalog, becomes null: the new file would otherwise carry those pages along.
void cut_off_other_pages(QPDF& pdf, const std::set<QPDFObjGen>& all_pages, const std::set<QPDFObjGen>& allowed,
                         Undo& undo)
{
    auto elsewhere = [&](QPDFObjectHandle item) {
        if (!item.isIndirect() || allowed.count(item.getObjGen()))
            return false;
        if (all_pages.count(item.getObjGen()))
            return true;
        if (!item.isDictionary())
            return false;
        QPDFObjectHandle type = item.getKey("/Type");
        return type.isNameAndEquals("/Pages") || type.isNameAndEquals("/Catalog") || type.isNameAndEquals("/Page");
    };
    std::set<QPDFObjGen> seen;
    std::vector<QPDFObjectHandle> stack{pdf.getTrailer()};
    while (!stack.empty()) {
        QPDFObjectHandle object = stack.back();
        stack.pop_back();
        if (object.isIndirect() && !seen.insert(object.getObjGen()).second)
            continue;
        if (object.isStream())
            object = object.getDict();
        if (object.isDictionary()) {
            for (const std::string& key : object.getKeys()) {
                QPDFObjectHandle item = object.getKey(key);
                if (elsewhere(item))
                    undo.set(object, key, QPDFObjectHandle::newNull());
                else if (item.isDictionary() || item.isArray() || item.isStream())
                    stack.push_back(item);
            }
        } else if (object.isArray()) {
            for (int i = 0; i < object.getArrayNItems(); ++i) {
                QPDFObjectHandle item = object.getArrayItem(i);
                if (elsewhere(item))
                    undo.set(object, i, QPDFObjectHandle::newNull());
                else if (item.isDictionary() || item.isArray() || item.isStream())
                    stack.push_back(item);
            }
        }
    }
}

// Object streams and a cross-reference stream, as in every file the tools write.
void with_object_streams(QPDFWriter& writer)
{
    writer.setObjectStreamMode(qpdf_o_generate);
}

// Hands the `selection` of the source's pages to `emit`, which writes them out. The source
// itself is written, under a catalog of its own for these pages, so nothing is copied and
// every link and bookmark keeps its page object; the changes are undone afterwards.
void write(Source& source, const std::vector<int>& selection, const std::function<void(QPDF&)>& emit)
{
    QPDF& pdf = source.pdf();
    Undo undo;
    const SetForOutput set = [&](QPDFObjectHandle dict, const std::string& key, QPDFObjectHandle value) {
        undo.set(dict, key, value);
    };
    drop_signatures(pdf, set);
    std::vector<QPDFObjectHandle> pages;
    std::set<QPDFObjGen> kept;
    std::map<QPDFObjGen, QPDFObjectHandle> same;
    for (int index : selection) {
        QPDFObjectHandle page = source.pages.at(static_cast<size_t>(index));
        pages.push_back(page);
        kept.insert(page.getObjGen());
        same.emplace(page.getObjGen(), page);
    }
    QPDFObjectHandle tree = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages >>"));
    tree.replaceKey("/Kids", QPDFObjectHandle::newArray(pages));
    tree.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(pages.size())));
    // Resources the pages do not use go, so a dictionary shared by all pages does not bring
    // everything along.
    for (QPDFObjectHandle page : pages)
        if (source.shared_resources && forms_nest_shallowly(page))
            QPDFPageObjectHelper(page).removeUnreferencedResources();
    for (QPDFObjectHandle page : pages) {
        keep_links(page, source.dests, kept, undo);
        undo.set(page, "/Parent", tree);
    }

    QPDFObjectHandle old_catalog = pdf.getRoot();
    QPDFObjectHandle catalog = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Catalog >>"));
    for (const char* key : CARRIED)
        if (old_catalog.hasKey(key))
            catalog.replaceKey(key, old_catalog.getKey(key));
    catalog.replaceKey("/Pages", tree);
    // Named destinations into the kept pages stay, for links from other documents.
    auto [tree_names, dict_names] = source.dests.kept_names(kept);
    if (!tree_names.isNull())
        catalog.replaceKey("/Names", QPDFObjectHandle::newDictionary({{"/Dests", pdf.makeIndirectObject(tree_names)}}));
    for (auto [key, value] : {std::pair{"/Dests", dict_names},
                              std::pair{"/Outlines", write_bookmarks(pdf, source.bookmarks, same)},
                              std::pair{"/PageLabels", page_labels(pdf, selection)},
                              std::pair{"/AcroForm", form_for(old_catalog.getKey("/AcroForm"), pages)},
                              std::pair{"/StructTreeRoot",
                                        kept_structure(pdf, old_catalog.getKey("/StructTreeRoot"), kept, set)}})
        if (!value.isNull())
            catalog.replaceKey(key, value);
    undo.set(pdf.getTrailer(), "/Root", catalog);

    std::set<QPDFObjGen> allowed = kept;
    allowed.insert(tree.getObjGen());
    allowed.insert(catalog.getObjGen());
    cut_off_other_pages(pdf, source.all_pages, allowed, undo);
    // The source's encryption and permissions stay, as qpdf keeps them by default.
    emit(pdf);
}

// Writes the `selection` of the source's pages to `output`.
void write(Source& source, const std::vector<int>& selection, const std::string& output, PdfProgress* progress)
{
    write(source, selection, [&](QPDF& pdf) { write_pdf(pdf, output, source.path, with_object_streams, progress); });
}

// The files of one document's pages so far, for a stopped split to remove: it leaves none
// of them, and not the folder made for them.
class PageFiles {
public:
    explicit PageFiles(const std::string& folder) : folder_(platform::fs_path(folder))
    {
        made_folder_ = std::filesystem::create_directories(folder_);
    }

    /// The path of page `number`'s file, from now on among those `remove` removes.
    std::string add(int number)
    {
        files_.push_back(folder_ / platform::fs_path(page_file_name(number)));
        return platform::utf8_string(files_.back());
    }
    void remove()
    {
        std::error_code ignored;  // a file that will not go is no worse than a finished one
        for (const std::filesystem::path& file : files_)
            std::filesystem::remove(file, ignored);
        if (made_folder_)
            std::filesystem::remove(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
    bool made_folder_ = false;
    std::vector<std::filesystem::path> files_;
};

}  // namespace

int pdf_page_count(const std::string& path)
{
    return pdf_guarded([&] {
        // The count the page tree states: reading every page of a long manual costs seconds,
        // as its pages lie among all its other objects. The tree is walked only when the
        // count is missing or makes no sense.
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(path.c_str());
        QPDFObjectHandle count = pdf.getRoot().getKey("/Pages").getKey("/Count");
        if (count.isInteger() && count.getIntValue() > 0 && count.getIntValue() <= MOST_STATED_PAGES)
            return static_cast<int>(count.getIntValue());
        size_t pages = page_list(pdf).size();
        if (pages == 0)
            pages = recover_lost_pages(pdf);
        if (pages == 0)
            throw PdfError(DAMAGED);
        return static_cast<int>(pages);
    });
}

int write_listed_pages(const std::string& source, const std::string& list, const std::string& output,
                       const std::string& password, PdfProgress* progress)
{
    std::unique_ptr<Source> opened = pdf_guarded([&] { return std::make_unique<Source>(source, password); });
    const std::vector<int> selection = parse_ranges(list, static_cast<int>(opened->pages.size()));
    pdf_guarded([&] {
        write(*opened, selection, output, progress);
        return 0;
    });
    return static_cast<int>(selection.size());
}

void write_pages(const std::string& source, const std::vector<int>& selection, const std::string& output)
{
    pdf_guarded([&] {
        Source opened(source);
        write(opened, selection, output, nullptr);
        return 0;
    });
}

int write_each_page(const std::string& source, const std::string& folder, const std::string& password,
                    PdfProgress* progress)
{
    PdfProgress unwatched;
    PdfProgress& watch = progress ? *progress : unwatched;
    return pdf_guarded([&] {
        Source opened(source, password);
        const int pages = static_cast<int>(opened.pages.size());
        watch.pages = pages;
        watch.check();
        PageFiles written(folder);
        platform::keep_freed_memory();
        try {
            FileQueue files(source);
            for (int i = 0; i < pages; ++i) {
                const std::string file = written.add(i + 1);
                write(opened, {i}, [&](QPDF& pdf) { files.add(file, pdf_bytes(pdf, with_object_streams)); });
                watch.page_done();
            }
            files.finish();
        } catch (const Stopped&) {
            // The queue is gone by now: the files it held reached the disk, and go too.
            written.remove();
            throw;
        }
        return pages;
    });
}

}  // namespace tools_files
