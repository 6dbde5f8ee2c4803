#include "tools_files/pdf/squeeze.hpp"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "platform/text/utf8_path.hpp"
#include "tools_files/pdf/flate.hpp"
#include "tools_files/pdf/image.hpp"
#include "tools_files/pdf/page_ranges.hpp"
#include "tools_files/pdf/open.hpp"
#include "tools_files/pdf/signatures.hpp"
#include "tools_files/pdf/split.hpp"
#include "tools_files/pdf/stream.hpp"
#include "tools_files/pdf/write_pdf.hpp"

namespace tools_files {
namespace {

// Objects that must keep their own identity: the page tree, annotations, and anything
// whose meaning is its place in a tree (pages with identical content are still
// different pages; an element knows its parent).
bool mergeable(QPDFObjectHandle object)
{
    QPDFObjectHandle dict = object.isStream() ? object.getDict() : object;
    if (!dict.isDictionary())
        return object.isArray() || object.isStream();
    if (dict.hasKey("/Parent") || dict.hasKey("/P"))
        return false;
    QPDFObjectHandle type = dict.getKey("/Type");
    return !(type.isName() && (type.getName() == "/Page" || type.getName() == "/Pages" ||
                               type.getName() == "/Catalog" || type.getName() == "/Annot"));
}

// Two objects with the same text are the same object; streams must have the same data as
// well, which is read only for streams whose dictionaries (and so lengths) are equal.
std::string text_of(QPDFObjectHandle object)
{
    return object.isStream() ? object.getDict().unparse() + "\nstream" : object.unparse();
}

// Adds to `merged` every object of `same_text` that another one of them can stand for.
void find_copies(const std::vector<QPDFObjectHandle>& same_text, std::map<QPDFObjGen, QPDFObjectHandle>& merged)
{
    if (QPDFObjectHandle first = same_text.front(); !first.isStream()) {
        for (size_t i = 1; i < same_text.size(); ++i)
            merged.emplace(same_text[i].getObjGen(), first);
        return;
    }
    // The data of each distinct stream so far; the others are compared with it as they are read.
    std::vector<std::pair<QPDFObjectHandle, std::string>> distinct;
    for (QPDFObjectHandle object : same_text) {
        auto same = std::find_if(distinct.begin(), distinct.end(),
                                 [&](const auto& kept) { return raw_stream_equals(object, kept.second); });
        if (same == distinct.end())
            distinct.emplace_back(object, raw_stream_data(object));
        else
            merged.emplace(object.getObjGen(), same->first);
    }
}

// Points every reference inside `object` (a direct part of it) at the merged object.
void redirect(QPDFObjectHandle object, const std::map<QPDFObjGen, QPDFObjectHandle>& merged)
{
    auto target = [&](QPDFObjectHandle item) -> std::optional<QPDFObjectHandle> {
        if (!item.isIndirect())
            return std::nullopt;
        auto it = merged.find(item.getObjGen());
        return it == merged.end() ? std::nullopt : std::optional(it->second);
    };
    if (object.isStream())
        object = object.getDict();
    if (object.isArray()) {
        for (int i = 0; i < object.getArrayNItems(); ++i) {
            QPDFObjectHandle item = object.getArrayItem(i);
            if (auto to = target(item))
                object.setArrayItem(i, *to);
            else if (!item.isIndirect())
                redirect(item, merged);
        }
    } else if (object.isDictionary()) {
        for (const std::string& key : object.getKeys()) {
            QPDFObjectHandle item = object.getKey(key);
            if (auto to = target(item))
                object.replaceKey(key, *to);
            else if (!item.isIndirect())
                redirect(item, merged);
        }
    }
}

}  // namespace

std::string squeezed_name(const std::string& source)
{
    return without_extension(source) + " - مضغوط.pdf";
}

int merge_identical_objects(QPDF& pdf, const PdfProgress& progress)
{
    int total = 0;
    for (;;) {
        std::map<std::string, std::vector<QPDFObjectHandle>> by_text;
        for (QPDFObjectHandle object : pdf.getAllObjects())
            if (mergeable(object))
                by_text[text_of(object)].push_back(object);
        std::map<QPDFObjGen, QPDFObjectHandle> merged;
        for (const auto& [text, same_text] : by_text) {
            progress.check();
            if (same_text.size() > 1)
                find_copies(same_text, merged);
        }
        if (merged.empty())
            return total;
        for (QPDFObjectHandle object : pdf.getAllObjects())
            redirect(object, merged);
        redirect(pdf.getTrailer(), merged);
        // The merged-away objects are referred to no more; as nulls they never match again.
        for (const auto& [gone, kept] : merged)
            pdf.replaceObject(gone, QPDFObjectHandle::newNull());
        total += static_cast<int>(merged.size());
    }
}

SqueezeResult squeeze(const std::string& src, int quality, int max_side, const std::string& password,
                      PdfProgress* progress)
{
    PdfProgress unwatched;
    PdfProgress& watch = progress ? *progress : unwatched;
    return pdf_guarded([&] {
        std::unique_ptr<OpenPdf> open = open_pdf(src, password);
        QPDF& pdf = open->pdf;
        drop_signatures(pdf, [](QPDFObjectHandle dict, const std::string& key, QPDFObjectHandle value) {
            dict.replaceKey(key, value);
        });
        // Before the images: a logo stored 600 times is then encoded once.
        merge_identical_objects(pdf, watch);
        std::set<QPDFObjGen> done;
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        watch.pages = static_cast<int>(pages.size());
        watch.check();
        for (QPDFPageObjectHelper page : pages) {
            // Stencil masks too: qpdf's own list of images leaves them out.
            const auto any_image = [](QPDFObjectHandle xobject) { return xobject.isImage(false); };
            page.forEachXObject(true, [&](QPDFObjectHandle& image, QPDFObjectHandle&, std::string const&) {
                if (!done.insert(image.getObjGen()).second)
                    return;
                try {
                    std::optional<Picture> picture = read_image(image, max_side);
                    if (!picture)
                        return;
                    // One-bit scans stay one-bit: as a JPEG they grow and blur. Even at their
                    // own size they are stored again when Group 4 makes them smaller.
                    if (picture->mode() == "1") {
                        picture->shrink_to_fit(max_side, max_side);
                        const BilevelImage coded = encode_bilevel(*picture);
                        if (coded.data.size() < raw_stream_size(image))
                            replace_bilevel_image(image, *picture, coded);
                        return;
                    }
                    // A palette picture may stay one: a chart or a drawing in few colours is
                    // smaller so than as a JPEG, and keeps its sharp edges.
                    std::optional<Picture> in_palette;
                    PaletteImage palette_coded;
                    if (picture->mode() == "P") {
                        in_palette = *picture;
                        in_palette->shrink_in_palette(max_side, max_side);
                        palette_coded = encode_palette(*in_palette);
                    }
                    if (picture->mode() != "RGB" && picture->mode() != "L")
                        *picture = picture->to_rgb();
                    picture->shrink_to_fit(max_side, max_side);
                    const std::string jpeg = picture->jpeg(quality);
                    const std::uint64_t stored = raw_stream_size(image);
                    if (in_palette && palette_coded.data.size() < std::min<std::uint64_t>(jpeg.size(), stored)) {
                        replace_palette_image(image, *in_palette, palette_coded);
                        return;
                    }
                    // Not smaller: the new stream would only cost quality, and a bilevel
                    // scan as a JPEG grows many times over even when shrunk.
                    if (jpeg.size() >= stored)
                        return;
                    replace_image(image, *picture, jpeg);
                } catch (const std::exception&) {
                    // This image stays as it was; the others go on.
                }
            }, any_image);
            watch.page_done();
        }
        recompress_flate_streams(pdf, watch);
        const std::string output = squeezed_name(src);
        // The source's encryption and permissions stay: qpdf keeps them unless told otherwise.
        // Flate streams are left as they are now, the best of theirs and libdeflate's.
        // (Neither setStreamDataMode nor setDecodeLevel: in this qpdf they drop the encryption.)
        write_pdf(pdf, output, src, [](QPDFWriter& writer) {
            writer.setCompressStreams(true);
            writer.setRecompressFlate(false);
            writer.setObjectStreamMode(qpdf_o_generate);
        }, &watch);
        return SqueezeResult{output, std::filesystem::file_size(platform::fs_path(src)),
                             std::filesystem::file_size(platform::fs_path(output))};
    });
}

}  // namespace tools_files
