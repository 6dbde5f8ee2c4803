/*
 * Checks that pages taken out of a PDF make sound documents that keep what belongs to them, and
 * that bad input ends in a PdfError. A test makes a source in its temporary folder, splits or
 * squeezes it, then judges the output with command-line tools and by opening it again with QPDF.
 * The helpers reduce bookmarks, tags and links to short texts or numbers, finding a page by its
 * object id in the file's page list, so an expected result fits in one literal. Page numbers in
 * range texts and file names start at 1, the indices given to write_pages at 0.
 */
#include "tools_files/pdf/split.hpp"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "platform/process.hpp"
#include "platform/text/utf8_path.hpp"
#include "support/files.hpp"
#include "support/pdf_maker.hpp"
#include "tools_files/pdf/errors.hpp"
#include "tools_files/pdf/page_ranges.hpp"
#include "tools_files/pdf/squeeze.hpp"

namespace {

using tools_files::parse_ranges;

// GoogleTest builds a new fixture object for each test, so no test sees the files of another
// through `dir`.
class SplitPdf : public ::testing::Test {
protected:
    // Judges a file by three programs: qpdf for its syntax, pdfinfo for its page count, pdftoppm
    // for whether its pages can be drawn. The ASSERT inside ends only this helper, not the test
    // that called it, and it needs the void return type.
    static void expect_sound(const std::string& file, int pages)
    {
        // qpdf exits with 3 when it has only warnings, so asking for 0 refuses a file that had to
        // be repaired on reading as well as one with errors.
        EXPECT_EQ(platform::run_captured("qpdf", {"--check", file}).exit_code, 0) << file;
        const platform::ProcessResult info = platform::run_captured("pdfinfo", {file});
        // The number follows the 6 characters of "Pages:". stoi skips the padding before it and
        // stops at the line's end, so "Pages:          3" gives 3.
        const size_t at = info.out.find("Pages:");
        ASSERT_NE(at, std::string::npos) << info.out;
        EXPECT_EQ(std::stoi(info.out.substr(at + 6)), pages) << file;
        // The low resolution keeps the drawing quick. The pictures land beside the file under the
        // "-shot" prefix, so they are also in the folder when `file` is one page of a split.
        EXPECT_EQ(platform::run_captured("pdftoppm", {"-r", "20", "-png", file, file + "-shot"}).exit_code, 0);
    }
    test::TempDir dir;
};

TEST_F(SplitPdf, ChosenPagesInOrderAndOneFilePerPage)
{
    // The comma, the space and the Arabic letters have to survive both the building of output
    // names and the command lines of the tools.
    const std::string source = dir / "تقرير, نهائي.pdf";
    test::make_pdf(source, {.pages = 6, .links = true, .shared_image = true, .user_password = ""});
    EXPECT_EQ(tools_files::pdf_page_count(source), 6);

    // The same range text is used twice: here to form the output's name, and in parse_ranges, with
    // the page count 6, to choose the pages.
    const std::string output = tools_files::range_file(source, "5, 1-2");
    tools_files::write_pages(source, parse_ranges("5, 1-2", 6), output);
    expect_sound(output, 3);
    const std::string text = platform::run_captured("pdftotext", {output, "-"}).out;
    // The positions in the extracted text show the order of the pages: 5 comes first because the
    // list names it first, so the ranges are not sorted.
    EXPECT_LT(text.find("Page 5"), text.find("Page 1"));
    EXPECT_LT(text.find("Page 1"), text.find("Page 2"));

    const std::string folder = tools_files::each_page_folder(source);
    // The return value is the number of files written, one for each page of the source.
    EXPECT_EQ(tools_files::write_each_page(source, folder), 6);
    for (int i = 1; i <= 6; ++i)
        expect_sound(folder + "/" + tools_files::page_file_name(i), 1);
    // Twice: the files are replaced.
    EXPECT_EQ(tools_files::write_each_page(source, folder), 6);
}

TEST_F(SplitPdf, OnePageCarriesOnlyWhatItUses)
{
    // Page 1 links to the 39 others. Without the links trimmed, its copy would pull every
    // other page in; with them trimmed it is as small as the copy of an unlinked page.
    const std::string linked = dir / "linked.pdf";
    const std::string plain = dir / "plain.pdf";
    test::make_pdf(linked, {.pages = 40, .links = true, .shared_image = true, .user_password = ""});
    test::make_pdf(plain, {.pages = 40, .links = false, .shared_image = true, .user_password = ""});
    // The list holds indices from 0, so {0} is the page that the file names and range texts call
    // 1.
    tools_files::write_pages(linked, {0}, dir / "one-linked.pdf");
    tools_files::write_pages(plain, {0}, dir / "one-plain.pdf");
    expect_sound(dir / "one-linked.pdf", 1);
    // The two copies need not be equal to the byte, so 300 bytes of difference are allowed. The
    // comparison is with a copy from an equally long document without links, not with a fixed size
    // that would change with the test files.
    EXPECT_LT(std::filesystem::file_size(dir / "one-linked.pdf"), std::filesystem::file_size(dir / "one-plain.pdf") + 300);
    // The search also matches "Page 20" to "Page 29", so text from any of those pages would be
    // noticed too.
    EXPECT_EQ(platform::run_captured("pdftotext", {dir / "one-linked.pdf", "-"}).out.find("Page 2"), std::string::npos);
}

// The bookmarks of `file` as text: "title>page" with the page counted in the file, an
// open item's children in [], a closed item's in {}.
std::string bookmarks_of(const std::string& file)
{
    QPDF pdf;
    pdf.processFile(file.c_str());
    // Object ids in page order. A destination names its page by reference, so its place in this
    // list is the page's number less one.
    std::vector<QPDFObjGen> pages;
    for (QPDFPageObjectHelper page : QPDFPageDocumentHelper(pdf).getAllPages())
        pages.push_back(page.getObjectHandle().getObjGen());
    QPDFOutlineDocumentHelper outlines(pdf);
    // A std::function, because the lambda calls itself for the children and a lambda held by
    // `auto` cannot be named inside its own body.
    std::function<std::string(std::vector<QPDFOutlineObjectHelper>)> text = [&](auto items) {
        std::string out;
        for (QPDFOutlineObjectHelper item : items) {
            // This qpdf leaves a named destination's << /D [...] >> as it is.
            QPDFObjectHandle dest = item.getDest();
            if (dest.isDictionary())
                dest = dest.getKey("/D");
            // Without an explicit page the id stays the empty one, which no page has. The search
            // then ends at the list's end and the item prints one more than the page count: a lost
            // target in a file of 3 pages shows as ">4".
            const QPDFObjGen page = dest.isArray() && dest.getArrayNItems() > 0 ? dest.getArrayItem(0).getObjGen() : QPDFObjGen();
            const auto at = std::find(pages.begin(), pages.end(), page);
            out.append(out.empty() ? "" : " ")
                .append(item.getTitle())
                .append(">")
                .append(std::to_string(at - pages.begin() + 1));
            if (!item.getKids().empty()) {
                // The sign of /Count holds the state: positive for an open item, negative for a
                // closed one. An item without children gets no brackets at all.
                const bool open = item.getCount() > 0;
                out.append(open ? "[" : "{").append(text(item.getKids())).append(open ? "]" : "}");
            }
        }
        return out;
    };
    return text(outlines.getTopLevelOutlines());
}

TEST_F(SplitPdf, BookmarksIntoKeptPagesStay)
{
    const std::string source = dir / "كتاب.pdf";
    test::make_pdf(source, {.pages = 6, .links = false, .shared_image = false, .user_password = "", .bookmarks = true});
    // An ASSERT, since the expectations below mean something only if the source starts with one
    // open and one closed chapter over three pages each.
    ASSERT_EQ(bookmarks_of(source), "فصل 1>1[صفحة 1>1 صفحة 2>2 صفحة 3>3] فصل 2>4{صفحة 4>4 صفحة 5>5 صفحة 6>6}");

    // A chapter whose own page is left out leads to its first kept page.
    tools_files::write_pages(source, parse_ranges("5-6, 2", 6), dir / "some.pdf");
    expect_sound(dir / "some.pdf", 3);
    // The output's pages 1, 2, 3 are the source's 5, 6, 2. Chapter 1 lost its page 1 and takes
    // that of its child, source page 2, now 3. Chapter 2 lost page 4 and takes source page 5, now
    // 1. The chapters keep their own order and their open or closed state, whatever the order of
    // the pages.
    EXPECT_EQ(bookmarks_of(dir / "some.pdf"), "فصل 1>3[صفحة 2>3] فصل 2>1{صفحة 5>1 صفحة 6>2}");

    EXPECT_EQ(tools_files::write_each_page(source, tools_files::each_page_folder(source)), 6);
    const std::string fourth = tools_files::each_page_folder(source) + "/" + tools_files::page_file_name(4);
    expect_sound(fourth, 1);
    // Page 4 is the chapter's own page and also its first child's, so both lead to page 1 of the
    // copy. Chapter 1 has no kept page and is gone.
    EXPECT_EQ(bookmarks_of(fourth), "فصل 2>1{صفحة 4>1}");
    // The closed chapter counts its hidden child as a negative number, as readers expect.
    QPDF one;
    one.processFile(fourth.c_str());
    // The root counts the items that show when the file opens: the chapter alone, as its child is
    // hidden.
    EXPECT_EQ(one.getRoot().getKey("/Outlines").getKey("/Count").getIntValue(), 1);
    EXPECT_EQ(one.getRoot().getKey("/Outlines").getKey("/First").getKey("/Count").getIntValue(), -1);
}

TEST_F(SplitPdf, ZeroPagesEncryptedAndDamagedFiles)
{
    // A document without a page is no document: nothing written from it is a success.
    const std::string empty = dir / "empty.pdf";
    test::make_pdf(empty, {.pages = 0, .links = false, .shared_image = false, .user_password = ""});
    // The three entry points must refuse the file in the same way, so one loop runs them all.
    for (const auto& run : std::vector<std::function<void()>>{
             [&] { tools_files::pdf_page_count(empty); },
             [&] { tools_files::write_each_page(empty, dir / "empty - صفحات"); },
             [&] { tools_files::squeeze(empty, 65, 1600); }}) {
        try {
            run();
            // Reached only when the call returned normally. An exception of another type is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << "a file with no page passed";
        } catch (const tools_files::PdfError& e) {
            EXPECT_STREQ(e.what(), tools_files::DAMAGED);
        }
    }
    // The refusal has to come before the output folder is made, or an empty folder would be left
    // behind.
    EXPECT_FALSE(test::exists(dir / "empty - صفحات"));

    const std::string locked = dir / "locked.pdf";
    test::make_pdf(locked, {.pages = 2, .links = false, .shared_image = false, .user_password = "secret"});
    try {
        tools_files::pdf_page_count(locked);
        ADD_FAILURE() << "a password was needed";
    } catch (const tools_files::PdfError& e) {
        // Only the word for the password is looked for, so the rest of the message can change
        // without breaking this test.
        EXPECT_NE(std::string(e.what()).find("باسورد"), std::string::npos);
    }

    // The header line alone looks like a PDF; there are no objects, no cross-reference table and
    // no trailer after it.
    test::write_file(dir / "broken.pdf", "%PDF-1.7\nthis is not really a PDF at all\n");
    EXPECT_THROW(tools_files::pdf_page_count(dir / "broken.pdf"), tools_files::PdfError);

    const std::string fine = dir / "fine.pdf";
    test::make_pdf(fine, {.pages = 2, .links = false, .shared_image = false, .user_password = ""});
    // The source is good here, so the error can only come from the output's missing folder.
    EXPECT_THROW(tools_files::write_pages(fine, {0}, dir / "no such folder/out.pdf"), tools_files::PdfError);

    // A page that cannot be written (a folder holds its name) ends the split with the
    // reason, while the pages before it are whole; the files are written off the thread
    // that makes them, so this is where a lost failure would show.
    const std::string six = dir / "six.pdf";
    test::make_pdf(six, {.pages = 6, .links = true, .shared_image = true, .user_password = ""});
    const std::string folder = dir / "six - صفحات";
    // A directory under the name of page 3's file makes that one write fail, while pages 1 and 2
    // have free names.
    std::filesystem::create_directories(platform::fs_path(folder + "/" + tools_files::page_file_name(3)));
    try {
        tools_files::write_each_page(six, folder);
        ADD_FAILURE() << "page 3 was written";
    } catch (const tools_files::PdfError& e) {
        EXPECT_STREQ(e.what(), tools_files::CANNOT_WRITE);
    }
    // Only the pages before the failure are checked. Nothing is asked about pages 4 to 6, whose
    // fate may depend on how far the writing had come.
    expect_sound(folder + "/" + tools_files::page_file_name(1), 1);
    expect_sound(folder + "/" + tools_files::page_file_name(2), 1);
}

// A catalog that points at a page tree the file does not hold: the pages are still in
// the file, found as a reader that finds pages without the tree shows them.
TEST_F(SplitPdf, PagesOfALostPageTreeAreFound)
{
    const std::string made = dir / "made.pdf";
    test::make_pdf(made, {.pages = 3, .links = false, .shared_image = false, .user_password = ""});
    QPDF pdf;
    pdf.processFile(made.c_str());
    QPDFWriter writer(pdf);
    // Written to memory, so that the bytes can be changed before they reach a file.
    writer.setOutputMemory();
    writer.setQDFMode(true);  // the catalog as plain text, first in the file
    writer.write();
    const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
    // Built from pointer and length, because PDF data may hold zero bytes that would cut a C
    // string short.
    std::string bytes(reinterpret_cast<const char*>(written->getBuffer()), written->getSize());
    // Same length, so the offsets stay right: the tree's object under a generation it has not.
    const size_t pages_key = bytes.find("/Pages ");
    // If "/Pages " is not found, the search starts at npos and gives npos as well, so the one
    // ASSERT below covers both searches.
    const size_t reference_end = bytes.find(" R", pages_key);
    ASSERT_NE(reference_end, std::string::npos);
    // The character before " R" is the last digit of the generation. A reference such as "3 0 R"
    // becomes "3 9 R", which points at no object in the file.
    bytes[reference_end - 1] = '9';
    const std::string lost = dir / "lost.pdf";
    test::write_file(lost, bytes);

    // Counting, splitting and squeezing each open the damaged file anew, so each has to find the
    // pages again.
    EXPECT_EQ(tools_files::pdf_page_count(lost), 3);
    const std::string folder = tools_files::each_page_folder(lost);
    EXPECT_EQ(tools_files::write_each_page(lost, folder), 3);
    for (int i = 1; i <= 3; ++i)
        expect_sound(folder + "/" + tools_files::page_file_name(i), 1);
    expect_sound(tools_files::squeeze(lost, 65, 1600).output, 3);
}

// A tagged PDF of three pages: a document element holding a paragraph per page, each
// marking its page's text (marked content 0), with the parent tree, language and marks.
void make_tagged_pdf(const std::string& path)
{
    test::make_pdf(path, {.pages = 3, .links = false, .shared_image = false, .user_password = ""});
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    // Indirect, because parents and children point at each other. Direct objects would have to
    // contain one another without end.
    QPDFObjectHandle root = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /StructTreeRoot >>"));
    QPDFObjectHandle document = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /StructElem /S /Document >>"));
    document.replaceKey("/P", root);
    QPDFObjectHandle paragraphs = QPDFObjectHandle::newArray();
    QPDFObjectHandle nums = QPDFObjectHandle::newArray();
    for (size_t i = 0; i < pages.size(); ++i) {
        QPDFObjectHandle page = pages[i].getObjectHandle();
        // The key under which the parent tree below lists this page's paragraphs.
        page.replaceKey("/StructParents", QPDFObjectHandle::newInteger(static_cast<long long>(i)));
        // The `true` puts the new stream before the page's own content. Marked content ids count
        // within one page, so each page can use 0, and the paragraph's /K 0 together with its /Pg
        // names exactly one of them.
        pages[i].addPageContents(pdf.newStream("/P << /MCID 0 >> BDC EMC"), true);
        QPDFObjectHandle paragraph = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /StructElem /S /P /K 0 >>"));
        paragraph.replaceKey("/P", document);
        paragraph.replaceKey("/Pg", page);
        paragraph.replaceKey("/T", QPDFObjectHandle::newUnicodeString("فقرة " + std::to_string(i + 1)));
        paragraphs.appendItem(paragraph);
        // A number tree's /Nums is a flat list of key and value in turn: 0 [first] 1 [second] 2
        // [third]. The place inside each value array is the marked content id, here just 0.
        nums.appendItem(QPDFObjectHandle::newInteger(static_cast<long long>(i)));
        nums.appendItem(QPDFObjectHandle::newArray({paragraph}));
    }
    document.replaceKey("/K", paragraphs);
    root.replaceKey("/K", document);
    root.replaceKey("/ParentTree", pdf.makeIndirectObject(QPDFObjectHandle::newDictionary({{"/Nums", nums}})));
    // The next free key: the three pages use 0, 1 and 2.
    root.replaceKey("/ParentTreeNextKey", QPDFObjectHandle::newInteger(3));
    pdf.getRoot().replaceKey("/StructTreeRoot", root);
    pdf.getRoot().replaceKey("/MarkInfo", QPDFObjectHandle::parse("<< /Marked true >>"));
    pdf.getRoot().replaceKey("/Lang", QPDFObjectHandle::newString("ar-EG"));
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
}

// The titles of the paragraphs a file's structure keeps, each with the number of its page.
std::vector<std::string> tagged_paragraphs(const std::string& file)
{
    QPDF pdf;
    pdf.processFile(file.c_str());
    // These two checks run for each output read here. They are EXPECTs because an ASSERT cannot be
    // used in a function that returns a value.
    EXPECT_TRUE(pdf.getRoot().getKey("/MarkInfo").getKey("/Marked").getBoolValue()) << file;
    EXPECT_EQ(pdf.getRoot().getKey("/Lang").getUTF8Value(), "ar-EG") << file;
    std::vector<QPDFObjGen> pages;
    for (QPDFPageObjectHelper p : QPDFPageDocumentHelper(pdf).getAllPages())
        pages.push_back(p.getObjectHandle().getObjGen());
    std::vector<std::string> found;
    // Relies on the shape made by make_tagged_pdf: the root's /K is the document element itself,
    // and that element's /K is the array of paragraphs.
    QPDFObjectHandle document = pdf.getRoot().getKey("/StructTreeRoot").getKey("/K");
    QPDFObjectHandle kids = document.getKey("/K");
    for (int i = 0; kids.isArray() && i < kids.getArrayNItems(); ++i) {
        QPDFObjectHandle paragraph = kids.getArrayItem(i);
        const auto at = std::find(pages.begin(), pages.end(), paragraph.getKey("/Pg").getObjGen());
        // A paragraph whose /Pg is no page of this file gets " @0", so a structure that still
        // points at a page left behind shows in the comparison.
        found.push_back(paragraph.getKey("/T").getUTF8Value() + " @" +
                        std::to_string(at == pages.end() ? 0 : at - pages.begin() + 1));
    }
    return found;
}

// An accessible document stays tagged: each output keeps the structure of its own pages.
TEST_F(SplitPdf, TaggedStructureFollowsTheKeptPages)
{
    const std::string source = dir / "موسوم.pdf";
    make_tagged_pdf(source);
    const std::string listed = dir / "listed.pdf";
    tools_files::write_pages(source, {2, 0}, listed);
    expect_sound(listed, 2);
    // The indices {2, 0} put source page 3 first and page 1 second. The paragraphs keep the order
    // of the structure, so paragraph 1 is listed first although it now stands on page 2. Paragraph
    // 2 is gone with its page.
    EXPECT_EQ(tagged_paragraphs(listed), (std::vector<std::string>{"فقرة 1 @2", "فقرة 3 @1"}));
    const std::string folder = tools_files::each_page_folder(source);
    tools_files::write_each_page(source, folder);
    const std::string second = folder + "/" + tools_files::page_file_name(2);
    expect_sound(second, 1);
    EXPECT_EQ(tagged_paragraphs(second), std::vector<std::string>{"فقرة 2 @1"});
    const std::string info = platform::run_captured("pdfinfo", {second}).out;
    const size_t tagged = info.find("Tagged:");
    ASSERT_NE(tagged, std::string::npos) << info;
    // Skips the 7 characters of "Tagged:" and the padding, then compares the three letters of the
    // answer.
    EXPECT_EQ(info.substr(info.find_first_not_of(' ', tagged + 7), 3), "yes") << info;
    const std::string all = dir / "all.pdf";
    tools_files::write_pages(source, {0, 1, 2}, all);
    EXPECT_EQ(tagged_paragraphs(all), (std::vector<std::string>{"فقرة 1 @1", "فقرة 2 @2", "فقرة 3 @3"}));
}

// The pages (counted in `file`) that the links on its page `page` lead to; 0 for a link
// whose destination is no explicit page of the file.
std::vector<int> link_targets(const std::string& file, int page)
{
    QPDF pdf;
    pdf.processFile(file.c_str());
    std::vector<QPDFObjGen> pages;
    for (QPDFPageObjectHelper p : QPDFPageDocumentHelper(pdf).getAllPages())
        pages.push_back(p.getObjectHandle().getObjGen());
    std::vector<int> targets;
    // `page` counts from 1, and at() throws for a number outside the file. A page without /Annots
    // gives a null object here, so the loop does not run and the result is empty.
    QPDFObjectHandle annots = QPDFPageDocumentHelper(pdf).getAllPages().at(page - 1).getObjectHandle().getKey("/Annots");
    for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i) {
        QPDFObjectHandle link = annots.getArrayItem(i);
        // A link holds its destination either directly in /Dest or in the /D of its action.
        QPDFObjectHandle dest = link.hasKey("/Dest") ? link.getKey("/Dest") : link.getKey("/A").getKey("/D");
        // A destination given by name is not an array and so counts as 0, which lets the tests
        // tell a resolved link from one that still needs a name.
        const auto at = dest.isArray() ? std::find(pages.begin(), pages.end(), dest.getArrayItem(0).getObjGen())
                                       : pages.end();
        targets.push_back(at == pages.end() ? 0 : static_cast<int>(at - pages.begin()) + 1);
    }
    return targets;
}

TEST_F(SplitPdf, NamedDestinationsAndLinksLeadToTheKeptPages)
{
    const std::string source = dir / "manual.pdf";
    test::make_hyperref_pdf(source);
    ASSERT_EQ(bookmarks_of(source), "Chapter 1>1 Chapter 3>3 Chapter 5>5");

    const std::string output = dir / "part.pdf";
    tools_files::write_pages(source, parse_ranges("1, 3, 5", 6), output);
    expect_sound(output, 3);
    // Source pages 1, 3 and 5 become 1, 2 and 3, and the bookmarks follow them.
    EXPECT_EQ(bookmarks_of(output), "Chapter 1>1 Chapter 3>2 Chapter 5>3");
    // Page 1 linked to 5 (written after it), 6 (left out: the link goes) and 3.
    EXPECT_EQ(link_targets(output, 1), (std::vector<int>{3, 2}));
    // Output page 3 is source page 5; its link leads back to a page written before it.
    EXPECT_EQ(link_targets(output, 3), (std::vector<int>{1}));
    // The names into kept pages stay, for links from elsewhere; both kinds.
    QPDF part;
    part.processFile(output.c_str());
    std::vector<std::string> names;
    // The name tree under /Names gives its names as strings, in sorted order because they come
    // through a map.
    for (const auto& [name, dest] : QPDFNameTreeObjectHelper(part.getRoot().getKey("/Names").getKey("/Dests"), part).getAsMap())
        names.push_back(name);
    // The older dictionary in the catalog uses PDF names as keys, which is why these come out with
    // a leading slash and follow the others in the list.
    for (const std::string& name : part.getRoot().getKey("/Dests").getKeys())
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"page.1", "page.3", "page.5", "/chapter.3", "/chapter.5"}));

    EXPECT_EQ(tools_files::write_each_page(source, dir / "each"), 6);
    EXPECT_EQ(bookmarks_of(dir / ("each/" + tools_files::page_file_name(3))), "Chapter 3>1");
    // Alone in its file, page 1 has none of its targets beside it, so no link remains, not even
    // one without a destination.
    EXPECT_EQ(link_targets(dir / ("each/" + tools_files::page_file_name(1)), 1), std::vector<int>{});
}

TEST_F(SplitPdf, FormsLabelsInformationVersionAndProtectionComeAlong)
{
    const std::string source = dir / "form.pdf";
    test::make_form_pdf(source, true);
    const std::string output = dir / "part.pdf";
    tools_files::write_pages(source, parse_ranges("2-3", 4), output);
    expect_sound(output, 2);

    QPDF pdf;
    // Opened without a password, so the copy must stay readable for anyone while its restrictions
    // on printing and extracting still hold.
    pdf.processFile(output.c_str());
    EXPECT_TRUE(pdf.isEncrypted());
    EXPECT_FALSE(pdf.allowPrintLowRes());
    EXPECT_FALSE(pdf.allowExtractAll());
    // A comparison of strings, which orders versions correctly as long as both parts have one
    // digit: "2.0" comes after "1.7".
    EXPECT_GE(pdf.getPDFVersion(), "1.7");
    EXPECT_EQ(pdf.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value(), "Form test");
    std::vector<std::string> fields;
    for (QPDFFormFieldObjectHelper field : QPDFAcroFormDocumentHelper(pdf).getFormFields())
        fields.push_back(field.getFullyQualifiedName());
    EXPECT_EQ(fields, std::vector<std::string>{"b"}) << "only the field shown on a kept page";
    QPDFPageLabelDocumentHelper labels(pdf);
    // The labels go on as in the source: its page 2 was "ii", so the copy's first range has to
    // start at 2 and not again at "i". The next page begins a decimal range at 1.
    EXPECT_EQ(labels.getLabelForPage(0).unparse(), "<< /S /r /St 2 >>");
    EXPECT_EQ(labels.getLabelForPage(1).unparse(), "<< /S /D /St 1 >>");
}

// The decoded data of `stream`.
std::string stream_text(QPDFObjectHandle stream)
{
    const std::shared_ptr<Buffer> data = stream.getStreamData();
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

TEST_F(SplitPdf, AnArchivalClaimTravelsWithItsOutputIntent)
{
    const std::string source = dir / "أرشيف.pdf";
    const std::string profile = "fake ICC profile bytes";
    test::make_archival_pdf(source, profile);
    // Filled in the block below, whose end closes the source again before it is split.
    std::string claim;
    {
        QPDF pdf;
        pdf.processFile(source.c_str());
        claim = stream_text(pdf.getRoot().getKey("/Metadata"));
    }
    const std::string folder = tools_files::each_page_folder(source);
    tools_files::write_each_page(source, folder);
    const std::string listed = tools_files::range_file(source, "2-3");
    tools_files::write_listed_pages(source, "2-3", listed);
    // The compression keeps the whole catalog, and so both.
    const std::string squeezed = tools_files::squeeze(source, 65, 1600).output;
    for (const std::string& output : {folder + "/" + tools_files::page_file_name(1),
                                      folder + "/" + tools_files::page_file_name(3), listed, squeezed}) {
        SCOPED_TRACE(output);
        EXPECT_EQ(platform::run_captured("qpdf", {"--check", output}).exit_code, 0);
        QPDF pdf;
        pdf.processFile(output.c_str());
        // Decoded data is compared, so an output may compress the stream differently and still
        // pass.
        EXPECT_EQ(stream_text(pdf.getRoot().getKey("/Metadata")), claim);
        QPDFObjectHandle intents = pdf.getRoot().getKey("/OutputIntents");
        ASSERT_TRUE(intents.isArray());
        // One intent exactly: neither lost nor added again with each page copied.
        ASSERT_EQ(intents.getArrayNItems(), 1);
        QPDFObjectHandle intent = intents.getArrayItem(0);
        EXPECT_TRUE(intent.getKey("/S").isNameAndEquals("/GTS_PDFA1"));
        EXPECT_EQ(intent.getKey("/OutputConditionIdentifier").getUTF8Value(), "sRGB IEC61966-2.1");
        ASSERT_TRUE(intent.getKey("/DestOutputProfile").isStream());
        // The profile is a stream of its own that the intent refers to, so copying the intent
        // means bringing this stream along with its bytes intact.
        EXPECT_EQ(stream_text(intent.getKey("/DestOutputProfile")), profile);
    }
}

TEST_F(SplitPdf, LoopsAndDeepTreesEndInAnAnswer)
{
    const std::string looped = dir / "looped.pdf";
    test::make_looped_pdf(looped);
    // A bare "-" stands for the whole document, here all 3 pages.
    tools_files::write_pages(looped, parse_ranges("-", 3), dir / "all.pdf");
    expect_sound(dir / "all.pdf", 3);
    EXPECT_EQ(link_targets(dir / "all.pdf", 1), std::vector<int>{2});
    EXPECT_EQ(tools_files::write_each_page(looped, dir / "each"), 3);

    // Thousands of levels: past the end of the stack for anything that recurses along them.
    const std::string deep = dir / "deep.pdf";
    test::make_deep_pdf(deep, 20000);
    EXPECT_EQ(tools_files::pdf_page_count(deep), 1);
    tools_files::write_pages(deep, {0}, dir / "one.pdf");
    expect_sound(dir / "one.pdf", 1);
    const std::string info = platform::run_captured("pdfinfo", {dir / "one.pdf"}).out;
    // A page may take its size from a node above it in the page tree. The copy leaves those
    // thousands of levels behind, so the size has to come along with the page.
    EXPECT_NE(info.find("300 x 300 pts"), std::string::npos) << "the size it inherited" << info;
    EXPECT_EQ(tools_files::write_each_page(deep, dir / "deep each"), 1);
}

// Needs no files, and so no fixture: the failures are thrown by hand and only their translation by
// pdf_guarded is checked.
TEST(PdfErrors, MemoryAndPasswordsAreSaidInArabic)
{
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { throw std::bad_alloc(); }, "الملف محتاج ذاكرة أكتر من اللي في الجهاز"},
        {[] { throw QPDFExc(qpdf_e_password, "f.pdf", "", 0, "invalid password"); },
         "الملف محمي بباسورد"},
        {[] { throw QPDFExc(qpdf_e_damaged_pdf, "f.pdf", "", 0, "cannot open file"); }, "الملف بايظ أو مش PDF"},
    };
    for (const auto& [failure, message] : cases) {
        try {
            tools_files::pdf_guarded(failure);
            ADD_FAILURE() << message;
        } catch (const tools_files::PdfError& e) {
            // One side is a std::string, so the texts are compared and not the pointers.
            EXPECT_EQ(e.what(), message);
        }
    }
}

}  // namespace
