/*
 * Builds PDF files for tests with qpdf, from plain numbered pages to forms, signatures, images in
 * many colour spaces and structures that loop. Each maker starts from an empty QPDF, creates its
 * objects in memory, hangs them from the catalog or a page, and lets a QPDFWriter write the
 * result; jpeg_claiming alone returns bytes instead. The object handles belong to their QPDF, so
 * they are used only while it lives. PDF text given to parse() cannot name a page object, so many
 * destinations are parsed with null in their first place, which is then filled with the page.
 * Encryption and stream settings go to the writer before write() is called.
 */
#include "support/pdf_maker.hpp"

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace test {

namespace {

// The item is an indirect object because its parent, siblings and children refer to one another.
// It has no target and no neighbours yet: the caller adds /Dest or /A, and chain() or the caller
// links it. The title is UTF-8 and is converted to a PDF text string, so Arabic titles work.
QPDFObjectHandle outline_item(QPDF& pdf, const std::string& title, QPDFObjectHandle parent)
{
    QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
    item.replaceKey("/Parent", parent);
    return item;
}

// Links `items` as the children of `parent` with the given /Count.
void chain(QPDFObjectHandle parent, std::vector<QPDFObjectHandle> items, int count)
{
    // Writing the bound as i + 1 keeps it from wrapping round at size 0. Three items get /Next on
    // the first two and /Prev on the last two.
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        items[i].replaceKey("/Next", items[i + 1]);
        items[i + 1].replaceKey("/Prev", items[i]);
    }
    // front() and back() need at least one item, so an empty list must not come here.
    parent.replaceKey("/First", items.front());
    parent.replaceKey("/Last", items.back());
    // A positive /Count means the entry is shown open, a negative one that it is closed with that
    // many entries hidden below it.
    parent.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
}

// Makes an outline of two levels, with a chapter for every three pages and a child for each page.
// Chapters point straight at their page; children go through an action with a name that is looked
// up in the catalog's name tree, so both ways of reaching a page occur. Seven pages give chapters
// of 3, 3 and 1 children. `pages` must not be empty, as chain() needs a chapter.
void add_bookmarks(QPDF& pdf, const std::vector<QPDFObjectHandle>& pages)
{
    QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    QPDFObjectHandle names = QPDFObjectHandle::newArray();
    std::vector<QPDFObjectHandle> chapters;
    int shown = 0;
    for (size_t first = 0; first < pages.size(); first += 3) {
        const size_t number = first / 3 + 1;
        QPDFObjectHandle chapter = outline_item(pdf, "فصل " + std::to_string(number), outlines);
        chapter.replaceKey("/Dest", QPDFObjectHandle::parse("[null /XYZ 0 792 0]"));
        // The handle from getKey() shares its object with the chapter, so setting the array item
        // here changes the chapter's own /Dest.
        chapter.getKey("/Dest").setArrayItem(0, pages[first]);
        std::vector<QPDFObjectHandle> kids;
        for (size_t i = first; i < std::min(first + 3, pages.size()); ++i) {
            const std::string name = std::string("p").append(std::to_string(i + 1));
            QPDFObjectHandle kid = outline_item(pdf, "صفحة " + std::to_string(i + 1), chapter);
            kid.replaceKey("/A", QPDFObjectHandle::parse("<< /S /GoTo /D (" + name + ") >>"));
            kids.push_back(kid);
            // A name tree's array alternates key and value: the name first, then its destination.
            names.appendItem(QPDFObjectHandle::newString(name));
            names.appendItem(QPDFObjectHandle::parse("[null /Fit]"));
            // Fills in the page of the destination appended just above, which is now the array's
            // last item.
            names.getArrayItem(names.getArrayNItems() - 1).setArrayItem(0, pages[i]);
        }
        // Odd chapters are open and even ones closed, so both signs of /Count occur.
        const bool open = number % 2 == 1;
        chain(chapter, kids, open ? static_cast<int>(kids.size()) : -static_cast<int>(kids.size()));
        // Counts the entries visible when the file is opened: every chapter, and the children of
        // the open ones. With seven pages that is 4 after the first chapter, 5 after the second,
        // which is closed, and 7 after the third.
        shown += 1 + (open ? static_cast<int>(kids.size()) : 0);
        chapters.push_back(chapter);
    }
    chain(outlines, chapters, shown);
    pdf.getRoot().replaceKey("/Outlines", outlines);
    // The name tree is a single node here: a root with /Names and no /Kids.
    QPDFObjectHandle dests = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    dests.replaceKey("/Names", names);
    pdf.getRoot().replaceKey("/Names", QPDFObjectHandle::newDictionary());
    pdf.getRoot().getKey("/Names").replaceKey("/Dests", dests);
}

// The owner password "owner"; printing and copying forbidden when `restricted`.
void protect(QPDFWriter& writer, const std::string& user, bool restricted, bool aes128)
{
    // The two calls take the same permissions in the same order; the first gives AES-128, the
    // second AES-256. `restricted` takes away copying, general changes and printing, while
    // accessibility, assembly, annotations and form filling stay allowed. With an empty user
    // password the file opens without asking.
    if (aes128)
        writer.setR4EncryptionParametersInsecure(user.c_str(), "owner", true, !restricted, true, true, true, !restricted,
                                                 restricted ? qpdf_r3p_none : qpdf_r3p_full, true, true);
    else
        writer.setR6EncryptionParameters(user.c_str(), "owner", true, !restricted, true, true, true, !restricted,
                                         restricted ? qpdf_r3p_none : qpdf_r3p_full, true);
}

// An A4-wide page that shows "Page n" in Helvetica.
QPDFObjectHandle text_page(QPDF& pdf, int number)
{
    // The font sits in the page's own resources, so a page depends on no other object. The page is
    // not in the page tree yet: text_pages() adds it through qpdf, make_deep_pdf() links it by
    // hand.
    QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 612 792] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
        "/BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> >> >>"));
    page.replaceKey("/Contents",
                    QPDFObjectHandle::newStream(&pdf, "BT /F1 48 Tf 72 600 Td (Page " + std::to_string(number) + ") Tj ET\n"));
    return page;
}

// The returned handles refer to the very pages in the document, so keys set on them later end up
// in the file. pages[0] shows "Page 1".
std::vector<QPDFObjectHandle> text_pages(QPDF& pdf, int count)
{
    std::vector<QPDFObjectHandle> pages;
    QPDFPageDocumentHelper helper(pdf);
    for (int i = 1; i <= count; ++i) {
        pages.push_back(text_page(pdf, i));
        // false appends the page at the end; true would put it first and reverse the order.
        helper.addPage(QPDFPageObjectHelper(pages.back()), false);
    }
    return pages;
}

// `megabytes` of `byte`, deflated: a few hundred KB.
std::string deflated_run(char byte, int megabytes)
{
    // The data runs through deflate into a memory buffer one MiB at a time, so the full unpacked
    // size is never held in memory.
    Pl_Buffer packed("packed");
    Pl_Flate deflate("deflate", &packed, Pl_Flate::a_deflate);
    const std::string run(1 << 20, byte);
    for (int i = 0; i < megabytes; ++i)
        deflate.write(reinterpret_cast<const unsigned char*>(run.data()), run.size());
    // finish() pushes out the last compressed bytes and marks the buffer as complete; it must come
    // before the buffer is taken.
    deflate.finish();
    const std::shared_ptr<Buffer> bytes = packed.getBufferSharedPointer();
    return {reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize()};
}

// Writes `pdf` with one page more, whose content `content` draws `image` as /Im0, its
// streams as they are.
void write_image_page(QPDF& pdf, QPDFObjectHandle image, QPDFObjectHandle content, const std::string& path)
{
    QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
    page.replaceKey("/Contents", content);
    page.replaceKey("/Resources", QPDFObjectHandle::parse("<< /XObject << >> >>"));
    // The name /Im0 is the one that `content` has to use to draw the image.
    page.getKey("/Resources").getKey("/XObject").replaceKey("/Im0", image);
    QPDFPageDocumentHelper(pdf).addPage(page, false);
    QPDFWriter writer(pdf, path.c_str());
    // By default the writer compresses streams that have no filter. Preserving them keeps the data
    // and filters just as the caller set them.
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.write();
}

}  // namespace

// Makes numbered pages, then adds what `spec` asks for. Links and bookmarks come after the pages
// because they point at the page objects; protection comes last because it is a setting of the
// writer.
void make_pdf(const std::string& path, const PdfSpec& spec)
{
    QPDF pdf;
    pdf.emptyPDF();
    // One indirect font object that all the pages refer to, so it is stored once.
    QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    QPDFObjectHandle image;
    if (spec.shared_image) {
        std::string pixels;
        // Three bytes per pixel, 64 * 64 * 3 = 12288 in all. Red rises from left to right and
        // green from top to bottom, from 0 to 63 * 4 = 252; blue stays at 128.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                pixels += {static_cast<char>(x * 4), static_cast<char>(y * 4), static_cast<char>(128)};
        image = QPDFObjectHandle::newStream(&pdf, pixels);
        // The dictionary names no /Filter because the pixels are given uncompressed.
        image.replaceDict(QPDFObjectHandle::parse(
            "<< /Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>"));
    }
    QPDFPageDocumentHelper helper(pdf);
    std::vector<QPDFObjectHandle> pages;
    for (int i = 1; i <= spec.pages; ++i) {
        std::string content = "BT /F1 48 Tf 72 600 Td (Page " + std::to_string(i) + ") Tj ET\n";
        QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /Font << >> >>");
        resources.getKey("/Font").replaceKey("/F1", font);
        if (spec.shared_image) {
            // The matrix stretches the unit square of an image to 200 by 200 points, with its
            // lower left corner at (72, 200).
            content += "q 200 0 0 200 72 200 cm /Im1 Do Q\n";
            resources.replaceKey("/XObject", QPDFObjectHandle::parse("<< >>"));
            resources.getKey("/XObject").replaceKey("/Im1", image);
        }
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
        page.replaceKey("/Resources", resources);
        helper.addPage(QPDFPageObjectHelper(page), false);
        pages.push_back(page);
    }
    if (spec.links) {
        QPDFObjectHandle annots = QPDFObjectHandle::newArray();
        // Starts at the second page: the first page gets one link to each later page, stacked
        // upwards. The link for i = 1 spans y 120 to 135 and the one for i = 2 spans 140 to 155,
        // so they never overlap.
        for (size_t i = 1; i < pages.size(); ++i) {
            QPDFObjectHandle link = QPDFObjectHandle::parse(
                "<< /Type /Annot /Subtype /Link /Rect [72 " + std::to_string(100 + 20 * i) + " 200 " +
                std::to_string(115 + 20 * i) + "] /Border [0 0 0] >>");
            QPDFObjectHandle dest = QPDFObjectHandle::newArray();
            dest.appendItem(helper.getAllPages()[i].getObjectHandle());
            dest.appendItem(QPDFObjectHandle::newName("/Fit"));
            link.replaceKey("/Dest", dest);
            annots.appendItem(pdf.makeIndirectObject(link));
        }
        // All the links go on the first page, so `links` needs at least one page.
        helper.getAllPages()[0].getObjectHandle().replaceKey("/Annots", annots);
    }
    if (spec.bookmarks)
        add_bookmarks(pdf, pages);
    QPDFWriter writer(pdf, path.c_str());
    // Either setting alone turns on encryption. A user password without `owner_protected` leaves
    // everything allowed once the file is open.
    if (!spec.user_password.empty() || spec.owner_protected)
        protect(writer, spec.user_password, spec.owner_protected, spec.aes128);
    writer.write();
}

// Makes six pages whose destinations are reached in each way shown here: by a string in a name
// tree, by a name in the older /Dests dictionary of the catalog, and directly by page.
void make_hyperref_pdf(const std::string& path)
{
    QPDF pdf;
    pdf.emptyPDF();
    std::vector<QPDFObjectHandle> pages = text_pages(pdf, 6);
    // `page` counts from 1. Each call makes a new indirect object.
    auto named = [&](int page) {  // hyperref's form: a dictionary holding the destination
        QPDFObjectHandle dest = QPDFObjectHandle::parse("<< /D [null /XYZ 0 792 0] >>");
        dest.getKey("/D").setArrayItem(0, pages[page - 1]);
        return pdf.makeIndirectObject(dest);
    };
    QPDFObjectHandle kids = QPDFObjectHandle::newArray();
    // The tree has two leaves, for pages 1 to 3 and 4 to 6, so a reader has to go down through
    // /Kids to find a name.
    for (int first : {1, 4}) {
        QPDFObjectHandle leaf = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        QPDFObjectHandle names = QPDFObjectHandle::newArray();
        for (int page = first; page < first + 3; ++page) {
            names.appendItem(QPDFObjectHandle::newString("page." + std::to_string(page)));
            names.appendItem(named(page));
        }
        leaf.replaceKey("/Names", names);
        // /Limits gives the first and last key of the leaf, which lets a reader choose a leaf
        // without opening it. "page.5" lies outside (page.1) to (page.3), so it is sought in the
        // second leaf. With single digits, string order and page order agree.
        leaf.replaceKey("/Limits", QPDFObjectHandle::parse("[(page." + std::to_string(first) + ") (page." +
                                                           std::to_string(first + 2) + ")]"));
        kids.appendItem(leaf);
    }
    QPDFObjectHandle tree = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    tree.replaceKey("/Kids", kids);
    pdf.getRoot().replaceKey("/Names", QPDFObjectHandle::newDictionary());
    pdf.getRoot().getKey("/Names").replaceKey("/Dests", tree);
    // In this dictionary the keys are PDF names and not strings. One value is a dictionary with /D
    // and the other a bare array, as both forms are allowed.
    QPDFObjectHandle old_dests = QPDFObjectHandle::newDictionary();
    old_dests.replaceKey("/chapter.3", named(3));
    old_dests.replaceKey("/chapter.5", QPDFObjectHandle::parse("[null /Fit]"));
    old_dests.getKey("/chapter.5").setArrayItem(0, pages[4]);
    pdf.getRoot().replaceKey("/Dests", pdf.makeIndirectObject(old_dests));

    QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    std::vector<QPDFObjectHandle> chapters;
    // The titles follow the targets: the list's size 0, 1 and 2 gives "Chapter 1", "Chapter 3" and
    // "Chapter 5", for pages 1, 3 and 5.
    for (const char* goes : {"/A << /S /GoTo /D (page.1) >>", "/A << /S /GoTo /D (page.3) >>", "/Dest /chapter.5"}) {
        QPDFObjectHandle item = outline_item(pdf, "Chapter " + std::to_string(chapters.size() * 2 + 1), outlines);
        QPDFObjectHandle how = QPDFObjectHandle::parse(std::string("<< ") + goes + " >>");
        // The fragment is parsed as a dictionary of its own and its key is copied over, so one
        // loop can set either /A or /Dest.
        for (const std::string& key : how.getKeys())
            item.replaceKey(key, how.getKey(key));
        chapters.push_back(item);
    }
    // The three items have no children, so the count of visible entries is 3.
    chain(outlines, chapters, 3);
    pdf.getRoot().replaceKey("/Outlines", outlines);

    // Adds a link to page `from`, counted from 1, with `goes` spliced into its dictionary. `page`
    // may be given only when `goes` holds a /Dest array, whose first place it fills.
    auto link = [&](int from, const std::string& goes, QPDFObjectHandle page = {}) {
        QPDFObjectHandle annotation = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Annot /Subtype /Link /Rect [72 100 200 120] /Border [0 0 0] " + goes + " >>"));
        if (page.isInitialized())
            annotation.getKey("/Dest").setArrayItem(0, page);
        QPDFObjectHandle page_dict = pages[from - 1];
        // The array is made at the page's first link and later links are appended to it; page 1
        // gets three.
        if (!page_dict.hasKey("/Annots"))
            page_dict.replaceKey("/Annots", QPDFObjectHandle::newArray());
        page_dict.getKey("/Annots").appendItem(annotation);
    };
    // In turn: a name in the tree's second leaf, page 6 directly, a name from the older
    // dictionary, and a link from page 5 back to page 1.
    link(1, "/A << /S /GoTo /D (page.5) >>");
    link(1, "/Dest [null /Fit]", pages[5]);
    link(1, "/Dest /chapter.3");
    link(5, "/A << /S /GoTo /D (page.1) >>");
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
}

// Makes four pages with two text fields, one for each way a field can be stored. Field a is one
// object that is both field and widget, on page 1; field b keeps its name and value apart from its
// widget, which is a child on page 3.
void make_form_pdf(const std::string& path, bool owner_protected)
{
    QPDF pdf;
    pdf.emptyPDF();
    std::vector<QPDFObjectHandle> pages = text_pages(pdf, 4);
    QPDFObjectHandle a = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (a) /V (one) /Rect [72 700 300 720] >>"));
    a.replaceKey("/P", pages[0]);
    pages[0].replaceKey("/Annots", QPDFObjectHandle::newArray({a}));
    QPDFObjectHandle b = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /FT /Tx /T (b) /V (three) >>"));
    QPDFObjectHandle widget = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Widget /Rect [72 700 300 720] >>"));
    // The links go both ways: the widget finds its name and value through /Parent, and the field
    // finds its widget through /Kids.
    widget.replaceKey("/Parent", b);
    widget.replaceKey("/P", pages[2]);
    b.replaceKey("/Kids", QPDFObjectHandle::newArray({widget}));
    pages[2].replaceKey("/Annots", QPDFObjectHandle::newArray({widget}));
    // /NeedAppearances asks the viewer to draw the values itself, as the widgets carry no
    // appearance streams.
    QPDFObjectHandle form = QPDFObjectHandle::parse("<< /DA (/Helv 0 Tf 0 g) /NeedAppearances true >>");
    // Only top-level fields belong here; the widget of b is reached through its field.
    form.replaceKey("/Fields", QPDFObjectHandle::newArray({a, b}));
    pdf.getRoot().replaceKey("/AcroForm", form);
    // The labels are given by page index, from 0. Pages 1 and 2 are labelled i and ii, and from
    // index 2 decimal numbers start afresh, so pages 3 and 4 are labelled 1 and 2.
    pdf.getRoot().replaceKey("/PageLabels", QPDFObjectHandle::parse("<< /Nums [0 << /S /r >> 2 << /S /D >>] >>"));
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Form test) >>")));
    QPDFWriter writer(pdf, path.c_str());
    writer.setMinimumPDFVersion("1.7");
    // The empty user password lets the file open without asking, but with the restrictions in
    // force.
    if (owner_protected)
        protect(writer, "", true, false);
    writer.write();
}

// Makes three pages with a signature field on the first. Without `signed_value` the field has an
// appearance but no /V, which is how a field still waiting to be signed looks.
void make_signed_pdf(const std::string& path, bool signed_value)
{
    QPDF pdf;
    pdf.emptyPDF();
    std::vector<QPDFObjectHandle> pages = text_pages(pdf, 3);
    // A blue rectangle that fills its 200 by 40 box. The field's /Rect is the same size (272 - 72
    // and 640 - 600), so the appearance is not scaled.
    QPDFObjectHandle look = QPDFObjectHandle::newStream(&pdf, "0 0 1 rg 0 0 200 40 re f");
    look.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 200 40] >>"));
    QPDFObjectHandle field = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Sig /T (signature) /F 4 /Rect [72 600 272 640] >>"));
    field.replaceKey("/AP", QPDFObjectHandle::newDictionary({{"/N", look}}));
    field.replaceKey("/P", pages[0]);
    pages[0].replaceKey("/Annots", QPDFObjectHandle::newArray({field}));
    // 3 sets both flag bits: the document has signatures, and it should be changed only by
    // appending.
    QPDFObjectHandle form = QPDFObjectHandle::parse("<< /SigFlags 3 >>");
    form.replaceKey("/Fields", QPDFObjectHandle::newArray({field}));
    pdf.getRoot().replaceKey("/AcroForm", form);
    if (signed_value) {
        QPDFObjectHandle value = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached"
            " /ByteRange [0 100 200 300] /Contents <3082000a0102030405060708> >>"));
        field.replaceKey("/V", value);
        // The same object serves as the field's value and as the catalog's /DocMDP entry, which
        // marks a signature that certifies the document.
        pdf.getRoot().replaceKey("/Perms", QPDFObjectHandle::newDictionary({{"/DocMDP", value}}));
    }
    QPDFWriter(pdf, path.c_str()).write();
}

// Adds to three plain pages the marks by which a PDF/A file is known: XMP metadata that states
// part 2, conformance B, and an output intent with a colour profile. The bytes of `profile` go
// into the stream as they are.
void make_archival_pdf(const std::string& path, const std::string& profile)
{
    QPDF pdf;
    pdf.emptyPDF();
    text_pages(pdf, 3);
    QPDFObjectHandle metadata = QPDFObjectHandle::newStream(
        &pdf, "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
              "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
              "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">"
              "<pdfaid:part>2</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>"
              "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>");
    metadata.replaceDict(QPDFObjectHandle::parse("<< /Type /Metadata /Subtype /XML >>"));
    QPDFObjectHandle icc = QPDFObjectHandle::newStream(&pdf, profile);
    // /N is the number of colour components, so `profile` has to be one for three, such as RGB.
    // getDict() returns a handle to the stream's own dictionary, so the key takes effect there.
    icc.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
    QPDFObjectHandle intent = QPDFObjectHandle::parse(
        "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB IEC61966-2.1) >>");
    intent.replaceKey("/DestOutputProfile", icc);
    pdf.getRoot().replaceKey("/Metadata", metadata);
    pdf.getRoot().replaceKey("/OutputIntents", QPDFObjectHandle::newArray({intent}));
    QPDFWriter(pdf, path.c_str()).write();
}

// Both streams are built from long runs of one byte that deflated_run() packs in memory, so the
// file stays small.
void make_bomb_pdf(const std::string& path)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle image = pdf.newStream();
    image.replaceStreamData(deflated_run('\0', 400), QPDFObjectHandle::newName("/FlateDecode"),
                            QPDFObjectHandle::newNull());
    image.replaceDict(QPDFObjectHandle::parse(
        "<< /Type /XObject /Subtype /Image /Width 1000 /Height 1000 /ColorSpace /DeviceGray /BitsPerComponent 8 >>"));
    QPDFObjectHandle content = pdf.newStream();
    // This content unpacks to 100 MiB of spaces. Spaces are mere separators in a content stream,
    // so a reader has to go through them all and draws nothing.
    content.replaceStreamData(deflated_run(' ', 100), QPDFObjectHandle::newName("/FlateDecode"),
                              QPDFObjectHandle::newNull());
    write_image_page(pdf, image, content, path);
}

// `dict` is the text of a PDF dictionary. If it names a /Filter, `data` is taken as already
// encoded and stored as it is; otherwise the data is deflated here, since write_image_page() keeps
// streams as they come.
void make_raw_image_pdf(const std::string& path, const std::string& dict, const std::string& data)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle given = QPDFObjectHandle::parse(dict);
    QPDFObjectHandle image = pdf.newStream();
    if (given.hasKey("/Filter")) {
        image.replaceStreamData(data, given.getKey("/Filter"), QPDFObjectHandle::newNull());
    } else {
        Pl_Buffer packed("packed");
        Pl_Flate deflate("deflate", &packed, Pl_Flate::a_deflate);
        deflate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
        deflate.finish();
        image.replaceStreamData(packed.getBufferSharedPointer(), QPDFObjectHandle::newName("/FlateDecode"),
                                QPDFObjectHandle::newNull());
    }
    // Copied after the data is set, so that other keys such as /DecodeParms arrive too. /Type and
    // /Subtype are set last and win over any in `dict`.
    for (const std::string& key : given.getKeys())
        image.getDict().replaceKey(key, given.getKey(key));
    image.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    QPDFObjectHandle content = pdf.newStream();
    // Draws the image 500 points square at (50, 50), which fits inside the 612 by 792 page
    // whatever the image's own proportions.
    content.replaceStreamData("q 500 0 0 500 50 50 cm /Im0 Do Q", QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    write_image_page(pdf, image, content, path);
}

// Makes one page below a chain of `levels` nested page tree nodes. With levels = 3 the path is
// root, three nodes, page. `levels` is at least 1, as the loop is what sets the root's /Count.
void make_deep_pdf(const std::string& path, int levels)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle node = pdf.getRoot().getKey("/Pages");
    // The size is inherited from the top, as a page tree allows.
    node.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 300 300]"));
    for (int level = 0; level < levels; ++level) {
        QPDFObjectHandle kid = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages /Count 1 >>"));
        kid.replaceKey("/Parent", node);
        node.replaceKey("/Kids", QPDFObjectHandle::newArray({kid}));
        node.replaceKey("/Count", QPDFObjectHandle::newInteger(1));
        // Only the handle moves on to the child; the node it referred to stays linked in the tree.
        node = kid;
    }
    // Linked by hand because qpdf's addPage() flattens the page tree, which would undo the
    // nesting.
    QPDFObjectHandle page = text_page(pdf, 1);
    // text_page() gives the page a size of its own, which has to go for the inherited 300 by 300
    // to apply.
    page.removeKey("/MediaBox");
    page.replaceKey("/Parent", node);
    node.replaceKey("/Kids", QPDFObjectHandle::newArray({page}));
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
}

// Makes three sound pages and puts loops in the outline, the name tree and the form fields.
// Writing still ends, because the looping nodes are indirect objects: each is written once and the
// links between them are mere references.
void make_looped_pdf(const std::string& path)
{
    QPDF pdf;
    pdf.emptyPDF();
    std::vector<QPDFObjectHandle> pages = text_pages(pdf, 3);
    QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines /Count 3 >>"));
    std::vector<QPDFObjectHandle> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(outline_item(pdf, "Item " + std::to_string(i + 1), outlines));
        // Every item has a valid target, so only the links between the items are out of order.
        items.back().replaceKey("/Dest", QPDFObjectHandle::newArray({pages[static_cast<size_t>(i)],
                                                                     QPDFObjectHandle::newName("/Fit")}));
    }
    items[0].replaceKey("/Next", items[1]);
    items[1].replaceKey("/Next", items[0]);  // the chain comes back to its start
    items[1].replaceKey("/First", items[2]);
    items[2].replaceKey("/First", items[1]);  // a child whose child is its parent
    items[2].replaceKey("/Next", items[2]);   // its own next
    outlines.replaceKey("/First", items[0]);
    outlines.replaceKey("/Last", items[1]);
    pdf.getRoot().replaceKey("/Outlines", outlines);

    QPDFObjectHandle tree = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    // The node has both an entry of its own and a child, which is the node itself. "x" leads to
    // page 2.
    tree.replaceKey("/Names", QPDFObjectHandle::newArray({QPDFObjectHandle::newString("x"),
        QPDFObjectHandle::newArray({pages[1], QPDFObjectHandle::newName("/Fit")})}));
    tree.replaceKey("/Kids", QPDFObjectHandle::newArray({tree}));
    pdf.getRoot().replaceKey("/Names", QPDFObjectHandle::newDictionary());
    pdf.getRoot().getKey("/Names").replaceKey("/Dests", tree);
    // This link goes by the name "x", so following it means searching the looping tree.
    pages[0].replaceKey("/Annots", QPDFObjectHandle::newArray({pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Link /Rect [72 100 200 120] /A << /S /GoTo /D (x) >> >>"))}));

    // A form field that is its own grandparent.
    QPDFObjectHandle widget = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (w) /Rect [72 700 300 720] >>"));
    QPDFObjectHandle field = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /FT /Tx /T (f) >>"));
    widget.replaceKey("/Parent", field);
    // Going up by /Parent from the widget leads to the field and back to the widget, so a search
    // for inherited values meets no top.
    field.replaceKey("/Parent", widget);
    field.replaceKey("/Kids", QPDFObjectHandle::newArray({widget}));
    pages[2].replaceKey("/Annots", QPDFObjectHandle::newArray({widget}));
    pdf.getRoot().replaceKey("/AcroForm", QPDFObjectHandle::newDictionary());
    pdf.getRoot().getKey("/AcroForm").replaceKey("/Fields", QPDFObjectHandle::newArray({field}));
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
}

namespace {

// A smooth photo-like picture: gradients and rings, so JPEG has real work to do.
std::vector<unsigned char> photo(int width, int height, int channels)
{
    // The result depends only on the sizes, so repeated calls give the same bytes. Samples are
    // packed by pixel, row by row from the top, without padding.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                // Grows with the squared distance from a point in the middle, a third of the way
                // down; the & 0xFF below wraps it into rings. At 64 by 48, the pixel (32, 16) has
                // ring 0 and the values 32 + 48 = 80, 64 + 32 = 96 and 96 + 16 = 112. The factor 3
                // - c stays at 0 or above for up to four channels.
                const int ring = ((x - width / 2) * (x - width / 2) + (y - height / 3) * (y - height / 3)) / 97;
                pixels[(static_cast<size_t>(y) * width + x) * channels + c] =
                    static_cast<unsigned char>((x * (c + 1) + y * (3 - c) + ring) & 0xFF);
            }
    return pixels;
}

// A fixed mix of two numbers in place of random ones, so each run draws the same page. Unsigned
// arithmetic wraps by definition, and the shift comes last, leaving the upper 16 bits: a value
// from 0 to 65535.
unsigned scrambled(unsigned a, unsigned b)
{
    return (a * 7919u + b * 104729u) * 2654435761u >> 16;
}

// A page of typed text as a 300 dpi scan shows it, true for ink: lines of letter-sized
// marks drawn with strokes four pixels wide, spaces between words, white margins, and
// edges ragged by a pixel here and there, as paper under a scanner gives them.
bool typed_text_ink(int x, int y, int width, int height)
{
    // Taken before y changes, and applied to x only after y's own shift is found, so both shifts
    // come from the original position. Each is -1, 0 or 1, and x's shift stays the same for blocks
    // 13 wide and 3 high.
    const int ragged_x = static_cast<int>(scrambled(static_cast<unsigned>(y / 3), static_cast<unsigned>(x / 13)) % 3) - 1;
    y += static_cast<int>(scrambled(static_cast<unsigned>(y / 25) + 5, static_cast<unsigned>(x / 3)) % 3) - 1;
    x += ragged_x;
    // A twelfth of the shorter side: 206 pixels on a scan of 2480 by 3508.
    const int margin = std::min(width, height) / 12;
    if (x < margin || x >= width - margin || y < margin || y >= height - margin)
        return false;
    // A line takes 50 rows: 12 blank, 32 of letter, 6 blank. A letter takes 26 columns: 20 of mark
    // and 6 of gap. gy is negative in the blank rows above the letter, which the test below turns
    // away.
    const int line = (y - margin) / 50, gy = (y - margin) % 50 - 12;
    const int letter = (x - margin) / 26, gx = (x - margin) % 26;
    if (gy < 0 || gy >= 32 || gx >= 20)
        return false;
    // The shape depends only on the line and letter numbers, so all the pixels of one cell agree
    // on it. Multiples of 9 are left blank as spaces between words.
    const unsigned shape = scrambled(static_cast<unsigned>(line), static_cast<unsigned>(letter) + 3);
    if (shape % 9 == 0)
        return false;
    // Each of six bits turns on one stroke: left, right, top, middle, bottom, diagonal. Shape 14 =
    // 2 + 4 + 8 gives left, right and top. The diagonal scales 20 columns to 32 rows: at gx = 10
    // it is centred on row 16 and inks rows 14 to 18.
    return ((shape & 2) && gx < 4) || ((shape & 4) && gx >= 16) || ((shape & 8) && gy < 4) ||
           ((shape & 16) && gy >= 14 && gy < 18) || ((shape & 32) && gy >= 28) ||
           ((shape & 64) && std::abs(gx * 32 / 20 - gy) < 3);
}

// `format` must match the channels in `pixels`; the pitch of 0 means rows without padding.
// TurboJPEG allocates the buffer itself because it starts as null, so it has to be released with
// tjFree, after the bytes are copied. Colour is kept at full resolution (4:4:4).
std::string jpeg_of(const std::vector<unsigned char>& pixels, int width, int height, int format)
{
    tjhandle encoder = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    tjCompress2(encoder, pixels.data(), width, 0, height, format, &buffer, &size,
                format == TJPF_GRAY ? TJSAMP_GRAY : TJSAMP_444, 95, 0);
    std::string data(reinterpret_cast<char*>(buffer), size);
    tjFree(buffer);
    tjDestroy(encoder);
    return data;
}

// Builds one image object of the given kind. `dict` stays open text while each case adds its
// colour space and fills `data`; the closing >> comes where it is parsed. Parts that are streams
// themselves, the profile and the soft mask, cannot be written in that text and are attached at
// the end.
QPDFObjectHandle image_stream(QPDF& pdf, ImageKind kind, int width, int height)
{
    std::string dict = "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                       std::to_string(height);
    std::string data;
    bool raw_jpeg = false;
    switch (kind) {
    case ImageKind::RgbFlate:
    case ImageKind::RgbSoftMask: {  // its mask is added below
        const auto p = photo(width, height, 3);
        data.assign(p.begin(), p.end());
        dict += " /ColorSpace /DeviceRGB /BitsPerComponent 8";
        break;
    }
    case ImageKind::GreyFlate: {
        const auto p = photo(width, height, 1);
        data.assign(p.begin(), p.end());
        dict += " /ColorSpace /DeviceGray /BitsPerComponent 8";
        break;
    }
    case ImageKind::Jpeg:
        data = jpeg_of(photo(width, height, 3), width, height, TJPF_RGB);
        dict += " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode";
        raw_jpeg = true;
        break;
    case ImageKind::SeparationJpeg:
        data = jpeg_of(photo(width, height, 1), width, height, TJPF_GRAY);
        // One grey channel is read as the amount of a spot ink. The function runs in a straight
        // line from no ink at 0 to 80% magenta with full yellow at 1.
        dict += " /ColorSpace [/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                "/C1 [0 0.8 1 0] /N 1 >>] /BitsPerComponent 8 /Filter /DCTDecode";
        raw_jpeg = true;
        break;
    case ImageKind::LabJpeg:
        data = jpeg_of(photo(width, height, 3), width, height, TJPF_RGB);
        // The samples are those of the RGB picture, but the dictionary has them read as L, a and
        // b.
        dict += " /ColorSpace [/Lab << /WhitePoint [0.9505 1 1.089] /Range [-128 127 -128 127] >>] "
                "/BitsPerComponent 8 /Filter /DCTDecode";
        raw_jpeg = true;
        break;
    case ImageKind::IccJpeg:
        data = jpeg_of(photo(width, height, 3), width, height, TJPF_RGB);
        dict += " /BitsPerComponent 8 /Filter /DCTDecode";  // its profile is added below
        raw_jpeg = true;
        break;
    case ImageKind::CmykJpeg:
        data = jpeg_of(photo(width, height, 4), width, height, TJPF_CMYK);
        dict += " /ColorSpace /DeviceCMYK /BitsPerComponent 8 /Filter /DCTDecode";
        raw_jpeg = true;
        break;
    case ImageKind::Indexed: {
        const auto p = photo(width, height, 1);
        // Keeps the upper four bits, so 0 to 255 become the indexes 0 to 15 of the palette. Each
        // index still takes a whole byte, in line with /BitsPerComponent 8.
        for (unsigned char v : p)
            data += static_cast<char>(v >> 4);
        dict += " /ColorSpace [/Indexed /DeviceRGB 15 <";
        for (int i = 0; i < 16; ++i) {
            char hex[8];
            // Six hex digits per palette entry, from 00FF80 for 0 to F00F80 for 15.
            std::snprintf(hex, sizeof hex, "%02X%02X%02X", i * 16, 255 - i * 16, 128);
            dict += hex;
        }
        dict += ">] /BitsPerComponent 8";
        break;
    }
    case ImageKind::OneBit:
    case ImageKind::OneBitInverted:
    case ImageKind::StencilMask: {
        // In plain grey a 1 bit is white, so OneBit sets the bits of the paper. The other two set
        // the bits of the ink and turn the meaning round with /Decode [1 0], so the page looks
        // alike.
        const bool set_is_ink = kind != ImageKind::OneBit;
        // Rows start on a whole byte: a width of 10 takes 2 bytes. The leftmost pixel is the
        // highest bit, so x = 10 is 0x20 in the second byte.
        const int row = (width + 7) / 8;
        data.assign(static_cast<size_t>(row) * height, '\0');
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (typed_text_ink(x, y, width, height) == set_is_ink)
                    data[static_cast<size_t>(y) * row + x / 8] |= static_cast<char>(0x80 >> (x % 8));
        // A stencil mask has no colour space; it only tells where paint goes, and the page sets
        // the colour.
        if (kind == ImageKind::StencilMask)
            dict += " /ImageMask true /Decode [1 0]";
        else
            dict += std::string(" /ColorSpace /DeviceGray /BitsPerComponent 1") + (set_is_ink ? " /Decode [1 0]" : "");
        break;
    }
    case ImageKind::Rgb16: {
        const auto p = photo(width, height, 3);
        // Writing the byte twice multiplies it by 257, which keeps its share of full scale: 255
        // becomes 65535.
        for (unsigned char v : p) {
            data += static_cast<char>(v);
            data += static_cast<char>(v);
        }
        dict += " /ColorSpace /DeviceRGB /BitsPerComponent 16";
        break;
    }
    }
    QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf);
    if (raw_jpeg) {
        // replaceDict() drops the filter entry that this call sets, which is why the JPEG cases
        // name /DCTDecode in `dict` themselves.
        image.replaceStreamData(data, QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
        image.replaceDict(QPDFObjectHandle::parse(dict + " /Length " + std::to_string(data.size()) + " >>"));
    } else {
        // The bytes are handed over without a filter; make_image_pdf() has the writer compress
        // them. The keys are added one by one to keep what the stream's dictionary already holds.
        image.replaceStreamData(data, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        for (const std::string& key : QPDFObjectHandle::parse(dict + " >>").getKeys())
            image.getDict().replaceKey(key, QPDFObjectHandle::parse(dict + " >>").getKey(key));
    }
    if (kind == ImageKind::IccJpeg) {
        // Only its header matters here: readers fall back to the alternate space.
        QPDFObjectHandle profile = QPDFObjectHandle::newStream(&pdf, std::string(128, '\0'));
        profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
        profile.getDict().replaceKey("/Alternate", QPDFObjectHandle::newName("/DeviceRGB"));
        image.getDict().replaceKey("/ColorSpace",
                                   QPDFObjectHandle::newArray({QPDFObjectHandle::newName("/ICCBased"), profile}));
    }
    if (kind == ImageKind::RgbSoftMask) {
        // Opaque in the middle, fading out towards the left and right edges.
        std::string alpha(static_cast<size_t>(width) * height, '\0');
        // With a width of 100, x = 0 gives 0, x = 25 gives 255 - 127 = 128 and x = 50 gives 255.
        // All rows are alike.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                alpha[static_cast<size_t>(y) * width + x] =
                    static_cast<char>(255 - std::abs(2 * x - width) * 255 / width);
        QPDFObjectHandle mask = QPDFObjectHandle::newStream(&pdf, alpha);
        mask.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) +
                                                 " /Height " + std::to_string(height) +
                                                 " /ColorSpace /DeviceGray /BitsPerComponent 8 >>"));
        image.getDict().replaceKey("/SMask", mask);
    }
    return image;
}

// The drawing command of an image as large as an A4 page with margins allows.
std::string draw_on_a4(int width, int height)
{
    // The page is 595 by 842 points, so this leaves 30 at each side. The smaller scale makes both
    // sides fit and may also enlarge. An image of 1000 by 500 is scaled by 0.535 to 535 by 267.5
    // and placed at (30, 287.25).
    const double room_w = 535, room_h = 782;
    const double scale = std::min(room_w / width, room_h / height);
    const double w = width * scale, h = height * scale;
    return "q " + std::to_string(w) + " 0 0 " + std::to_string(h) + " " + std::to_string((595 - w) / 2) + " " +
           std::to_string((842 - h) / 2) + " cm /Im1 Do Q\n";
}

}  // namespace

// Puts one image on each page, either the same object every time or, with `copies_per_page`, an
// equal but separate one, so the data is stored again for each page.
void make_image_pdf(const std::string& path, ImageKind kind, int width, int height, int pages, bool copies_per_page)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper helper(pdf);
    // With `copies_per_page` no page refers to this one, and the writer leaves out objects that
    // nothing refers to.
    QPDFObjectHandle shared = image_stream(pdf, kind, width, height);
    for (int i = 0; i < pages; ++i) {
        QPDFObjectHandle image = copies_per_page ? image_stream(pdf, kind, width, height) : shared;
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] >>"));
        // A stencil mask paints in the colour of the moment.
        const std::string colour = kind == ImageKind::StencilMask ? "0.1 0.3 0.8 rg " : "";
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, colour + draw_on_a4(width, height)));
        QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /XObject << >> >>");
        resources.getKey("/XObject").replaceKey("/Im1", image);
        page.replaceKey("/Resources", resources);
        helper.addPage(QPDFPageObjectHelper(page), false);
    }
    QPDFWriter writer(pdf, path.c_str());
    // Deflates the raw samples and the page contents; JPEG data keeps its own encoding.
    writer.setStreamDataMode(qpdf_s_compress);
    writer.write();
}

// Makes a real 8 by 8 JPEG and overwrites the size in its header, so the header promises `width`
// by `height` while the data covers 64 pixels. Each side must fit 16 bits, so at most 65535.
std::string jpeg_claiming(int width, int height)
{
    std::string jpeg = jpeg_of(std::vector<unsigned char>(8 * 8 * 3, 128), 8, 8, TJPF_RGB);
    // The frame header: marker, length, precision, then height and width, big-endian.
    const std::size_t frame = jpeg.find("\xFF\xC0");
    // From the start of the marker, 2 bytes of marker, 2 of length and 1 of precision put the
    // height at +5 and the width at +7. A value of 60000 is 0xEA60 and is stored as EA, then 60.
    for (const auto& [at, value] : {std::pair{frame + 5, height}, std::pair{frame + 7, width}}) {
        jpeg[at] = static_cast<char>(value >> 8);
        jpeg[at + 1] = static_cast<char>(value & 0xFF);
    }
    return jpeg;
}

}  // namespace test
