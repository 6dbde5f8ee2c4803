/*
 * Follows the program's links from a web page to what is shown. _parse_page reads names and URLs
 * out of the page's HTML, _safe filters a JSON list of pairs, cache_text gives the stored form,
 * and current_links lays the cache over the settings. refresh_links_online ties these together by
 * fetching the page and rewriting the cache. The fixtures keep cache and settings in a temporary
 * folder; the Refresh tests first set the peer's answers, then run a refresh, then read the cache.
 */
#include "common/links.hpp"
#include "common/window/links_refresh.hpp"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "common/unicode_text.hpp"
#include "support/files.hpp"
#include "support/https_peer.hpp"

namespace {

using common::Links;
using nlohmann::json;

std::string fixture(const std::string& name)
{
    return test::read_file(std::string(FIXTURES_DIR) + "/wordpress/" + name);
}

TEST(Safe, FiltersTrimsCutsAndLimits)
{
    // Each of these letters takes two bytes in UTF-8, so the 30 make 60 bytes. The cut to 24 goes
    // by characters; by bytes it would leave 12 letters.
    std::string name30;
    for (int i = 0; i < 30; ++i)
        name30 += "ص";
    const std::string url299 = "https://x.example/" + std::string(299 - 18, 'a');
    json links = json::array({
        json::array({"  موقعنا \u00a0", " https://a.example "}),
        json::array({name30, "https://b.example"}),
        json::array({"ok", url299}),
        json::array({"too long", url299 + "a"}),
        json::array({"plain", "http://c.example"}),
        json::array({"CAPS", "HTTPS://d.example"}),
        json::array({"   ", "https://e.example"}),
        json::array({"three", "https://f.example", "x"}),
        "not a pair",
        json::array({5, "https://g.example"}),
    });
    // Four of the ten rows survive, in their order: the trimmed name, the cut one, the longest
    // URL, and the number 5 turned into text. The scheme must be https in small letters, the name
    // must not be blank, and an entry must be a pair.
    const Links kept = common::_safe(links);
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[0], (common::Link{"موقعنا", "https://a.example"}));
    EXPECT_EQ(common::length(kept[1].first), 24u);
    EXPECT_EQ(kept[2].second, url299);
    EXPECT_EQ(kept[3], (common::Link{"5", "https://g.example"}));

    // The bad entry comes first to show that the limit of ten counts kept links, not entries read:
    // otherwise the last one would be n8 and only nine would remain.
    json twelve = json::array();
    twelve.push_back(json::array({"bad", "http://x"}));
    for (int i = 0; i < 12; ++i) {
        const std::string number = std::to_string(i);
        twelve.push_back(json::array({"n" + number, "https://x.example/" + number}));
    }
    const Links ten = common::_safe(twelve);
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_EQ(ten.front().first, "n0");
    EXPECT_EQ(ten.back().first, "n9");
    // Anything but an array, null included, gives an empty list instead of an exception.
    EXPECT_TRUE(common::_safe(json("not a list")).empty());
    EXPECT_TRUE(common::_safe(json()).empty());
}

TEST(ParsePage, ReadsTheRealWordPressPage)
{
    const json reply = json::parse(fixture("links-page.response.json"));
    // WordPress answers with an array of pages, and the HTML sits in the first one's
    // content.rendered.
    const common::PageLinks page = common::_parse_page(reply[0]["content"]["rendered"].get<std::string>());
    ASSERT_EQ(page.links.size(), 10u);
    EXPECT_EQ(page.links[0], (common::Link{"فيسبوك", "https://facebook.example/page"}));
    EXPECT_EQ(page.links[9], (common::Link{"الموقع", "https://brelvane.example/"}));
    EXPECT_EQ(page.donate_url, "https://pay.example/x?a=1&b=2");
}

TEST(ParsePage, LinesTagsAndDonateWords)
{
    // A line of text gives a link when it holds one bar with a name before it and an https URL
    // after it; the URL ends at a space. Known inline tags vanish and join their text, while other
    // tags end the line: "x<ab>y | URL" leaves only y as the name. A URL standing only in an href
    // is not seen.
    struct Case {
        const char* what;
        std::string html;
        Links links;
        std::string donate;
    };
    // A name that holds a donate word sends its URL to donate instead of links, and a later one
    // replaces an earlier one. In the last row "&copy" decodes in the name without a semicolon,
    // but in the URL "&region" and "&not" must stay, although they begin like the references for ®
    // and ¬; "&amp;" and "&#038;" do become "&".
    const std::vector<Case> cases = {
        {"bar with spaces", "<p>الموقع|https://a.example</p>", {{"الموقع", "https://a.example"}}, ""},
        {"no bar", "<p>الموقع https://a.example</p>", {}, ""},
        {"two bars", "<p>ديسكورد | قديم | https://a.example</p>", {}, ""},
        {"plain http", "<p>موقع | http://a.example</p>", {}, ""},
        {"http donate", "<p>تبرع | http://a.example</p>", {}, ""},
        {"words after the url", "<p>موقع | https://a.example (جديد)</p>", {{"موقع", "https://a.example"}}, ""},
        {"strong name", "<p><strong>موقع</strong> | https://a.example</p>", {{"موقع", "https://a.example"}}, ""},
        {"a text survives", "<p>موقع | <a href=\"https://h.example\">https://t.example</a></p>",
         {{"موقع", "https://t.example"}}, ""},
        {"href only is lost", "<p>موقع | <a href=\"https://h.example\">هنا</a></p>", {}, ""},
        {"br ends lines", "a | https://a.example<br />b | https://b.example<br>c | https://c.example",
         {{"a", "https://a.example"}, {"b", "https://b.example"}, {"c", "https://c.example"}}, ""},
        {"nbsp after the bar", "<p>a |&nbsp;https://a.example</p>", {{"a", "https://a.example"}}, ""},
        {"donate any capitals, last wins",
         "<p>DoNaTe | https://d1.example<br>التبرعات | https://d2.example</p>", {}, "https://d2.example"},
        {"arabic donate words", "<p>ادعمنا | https://d.example</p><p>دونيشن كبير | https://e.example</p>", {},
         "https://e.example"},
        {"abbr and img are not inline", "<p>a<abbr>b</abbr> | https://a.example</p>", {}, ""},
        {"capital tags end lines", "<p><B>x</B>y | https://a.example</p>", {{"y", "https://a.example"}}, ""},
        // A letter or digit of any script after a tag name makes it another tag, which ends a line.
        {"accented letter after a tag name", "<p>x<ié>y | https://a.example</p>", {{"y", "https://a.example"}}, ""},
        {"arabic letter after a tag name", "<p>x<bلا>y | https://a.example</p>", {{"y", "https://a.example"}}, ""},
        {"arabic digit after a tag name", "<p>x<b٣>y | https://a.example</p>", {{"y", "https://a.example"}}, ""},
        {"other characters end a tag name", "<p>x<b class=\"k\">y<i—>z | https://a.example</p>",
         {{"xyz", "https://a.example"}}, ""},
        {"ascii letter after a tag name", "<p>x<ab>y | https://a.example</p>", {{"y", "https://a.example"}}, ""},
        {"mark and code", "<p><mark>x</mark><code>y</code> | https://a.example</p>", {{"xy", "https://a.example"}}, ""},
        {"line separators", "a | https://a.example\u2028b | https://b.example\rc | https://c.example",
         {{"a", "https://a.example"}, {"b", "https://b.example"}, {"c", "https://c.example"}}, ""},
        // In a URL "&" begins a query's next name: only references closed by ";" are decoded there.
        {"references in a url", "<p>حقوق &copy 2026 | https://s.example/?q=1&region=eg&not=2&amp;x=1&#038;y&#38z</p>",
         {{"حقوق © 2026", "https://s.example/?q=1&region=eg&not=2&x=1&y&#38z"}}, ""},
    };
    for (const auto& c : cases) {
        const common::PageLinks page = common::_parse_page(c.html);
        EXPECT_EQ(page.links, c.links) << c.what;
        EXPECT_EQ(page.donate_url, c.donate) << c.what;
    }
}

// A broken or hostile page: every "<" that never closes is read once, not to the page's end again.
TEST(ParsePage, UnclosedTagsTakeOnePass)
{
    // The good link comes before 400,000 openings that never close, 800,000 bytes in all.
    // Searching from each one to the page's end would take some 160 billion steps, far past the
    // second allowed; one pass stays well below it.
    std::string html = "<p>a | https://a.example</p>";
    for (int i = 0; i < 400000; ++i)
        html += "<b";
    const auto start = std::chrono::steady_clock::now();
    const common::PageLinks page = common::_parse_page(html);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(page.links, (Links{{"a", "https://a.example"}}));
}

// The page as WordPress sends it after its typography filter: dashes, quotes, "x" and "..."
// replaced inside the URLs too. The URLs read back as typed; the names stay as sent.
TEST(ParsePage, UndoesTheTypographyInsideUrls)
{
    const json reply = json::parse(fixture("links-page-texturized.response.json"));
    const common::PageLinks page = common::_parse_page(reply[0]["content"]["rendered"].get<std::string>());
    // The name with curly quotes keeps them, while the quotes in the search URL come back
    // straight. Two and three hyphens are told apart, and the "--" inside the xn-- host name must
    // survive as well, or the address would be another one.
    EXPECT_EQ(page.links, (Links{
                              {"الصفحة الرئيسية", "https://example.org/home--page"},
                              {"المقاسات", "https://shop.example/sizes/640x480/"},
                              {"مدونة “سارة”", "https://blog.example/it's-here"},
                              {"الأرشيف", "https://archive.example/2024/..."},
                              {"الدليل", "https://guide.example/part---two"},
                              {"بحث", "https://search.example/?q=\"backup\""},
                              {"عنوان دولي", "https://xn--mgbh0fb.example/a--b"},
                              {"الكود", "https://code.example/a--b's"},
                          }));
    EXPECT_EQ(page.donate_url, "https://pay.example/give--now?amount=5&x=1");
}

TEST(LinksCache, TextIsExact)
{
    EXPECT_EQ(common::cache_text({{{"فيسبوك", "https://f.example/a?b=1&c=2"}, {"x", "https://x.example"}},
                                  "https://d.example"}),
              "{\"links\": [[\"فيسبوك\", \"https://f.example/a?b=1&c=2\"], [\"x\", \"https://x.example\"]], "
              "\"donate_url\": \"https://d.example\"}");
    EXPECT_EQ(common::cache_text({{}, "https://d.example"}), "{\"links\": [], \"donate_url\": \"https://d.example\"}");
}

// Gives each test a folder of its own for the cache and the settings, so that neither the user's
// files nor another test's can reach it.
class CurrentLinks : public ::testing::Test {
protected:
    // Runs after the members are built, so APPDATA already points to the temporary folder when the
    // cache path is fixed.
    void SetUp() override { common::fix_cache_path(); }
    // Loaded settings are shared by the whole process; loading again without a path keeps this
    // test's links.json from reaching the next test.
    void TearDown() override { common::load_settings(); }

    void settings(const std::string& text)
    {
        test::write_file(home / "links.json", text);
        common::load_settings(home / "links.json");
    }
    void cache(const std::string& text) { test::write_file(common::CACHE(), text); }

    // The folder must be declared before appdata, which reads its path; it is also destroyed after
    // it, so the variable is restored while the folder still exists.
    test::TempDir home;
    test::ScopedEnv appdata{"APPDATA", home.path().c_str()};
};

TEST_F(CurrentLinks, CacheOverBuiltInEachOnItsOwn)
{
    // The empty donate_label counts as missing, so the default label is expected below.
    settings(R"({"links": [["الموقع", "https://site.example"]], "donate_url": "http://old.example", "donate_label": ""})");
    common::CurrentLinks now = common::current_links();
    EXPECT_EQ(now.links, (Links{{"الموقع", "https://site.example"}}));
    EXPECT_EQ(now.donate_url, "http://old.example") << "the built-in donate URL is used unchanged";
    EXPECT_EQ(now.donate_label, "ادعمنا 💛");

    // Links and donate URL are judged apart: an empty cached list does not hide the built-in
    // links, yet the cached donate URL beside it is used.
    cache(R"({"links": [], "donate_url": "https://new.example"})");
    now = common::current_links();
    EXPECT_EQ(now.links, (Links{{"الموقع", "https://site.example"}}));
    EXPECT_EQ(now.donate_url, "https://new.example");

    // The other way round: the cached links are taken while the ftp donate URL is refused, which
    // brings the built-in one back.
    cache(R"({"links": [["فيسبوك", "https://f.example"]], "donate_url": "ftp://x"})");
    now = common::current_links();
    EXPECT_EQ(now.links, (Links{{"فيسبوك", "https://f.example"}}));
    EXPECT_EQ(now.donate_url, "http://old.example");

    // Valid JSON, but 200,000 levels deep and no object. Like the other texts here it must lead
    // back to the built-in links without an exception or a crash; the message shows only 20 bytes
    // because this text is 400,000 long.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    for (const std::string& broken : {std::string("[1, 2]"), std::string("{\"links\": ["), std::string(),
                                      std::string("\xEF\xBB\xBF{}"), deep}) {
        cache(broken);
        EXPECT_EQ(common::current_links().links, (Links{{"الموقع", "https://site.example"}})) << broken.substr(0, 20);
    }
}

TEST_F(CurrentLinks, NothingBuiltInAndNoCache)
{
    // Even with no settings file the label and the owner's names have values, while links and
    // donate URL stay empty.
    common::load_settings(home / "missing.json");
    const common::CurrentLinks now = common::current_links();
    EXPECT_TRUE(now.links.empty());
    EXPECT_EQ(now.donate_url, "");
    EXPECT_EQ(now.donate_label, "ادعمنا 💛");
    EXPECT_EQ(common::SETTINGS()["owner_ar"], "برلفان");
    EXPECT_EQ(common::SETTINGS()["owner_en"], "Brelvane");
}

// The refresh against a real HTTPS peer on loopback.
class Refresh : public CurrentLinks {
protected:
    // Runs a refresh; true when it signalled within `wait`.
    bool refresh(std::chrono::milliseconds wait = std::chrono::seconds(5))
    {
        // Shared ownership, because the signal may come after the wait has run out and this
        // function has returned; the callback's copies then keep the mutex, the condition and the
        // flag alive.
        auto state = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
        auto signalled = std::make_shared<bool>(false);
        common::refresh_links_online([state, signalled] {
            std::lock_guard lock(state->first);
            *signalled = true;
            state->second.notify_all();
        });
        std::unique_lock lock(state->first);
        // The flag covers a signal that came before the wait began, and wake-ups without one.
        // False means only that no signal came within the time given.
        return state->second.wait_for(lock, wait, [&] { return *signalled; });
    }

    test::HttpsPeer peer;
    const std::string page = "/wp-json/wp/v2/pages";
};

TEST_F(Refresh, WritesTheCacheFromTheRealPage)
{
    peer.answer(page, {200, fixture("links-page.response.json")});
    ASSERT_TRUE(refresh());
    const std::string written = test::read_file(common::CACHE());
    // The expected text goes through the same parser and writer that are tested above, so this
    // checks the step between them: what was fetched is what was stored.
    EXPECT_EQ(written, common::cache_text(common::_parse_page(
                           json::parse(fixture("links-page.response.json"))[0]["content"]["rendered"])));
    EXPECT_EQ(peer.last_user_agent(), "Brelvane/1.1");
    EXPECT_EQ(peer.last_query(), "_fields=content&slug=app-links");
    EXPECT_EQ(common::current_links().links.size(), 10u);
}

TEST_F(Refresh, FailuresLeaveTheCacheAlone)
{
    // A shorter wait for the page than the program's own, so that "too slow" comes soon.
    const std::chrono::milliseconds waited{500};
    // The timeout belongs to the whole process, so the old value is kept and put back at the end.
    // The loop uses EXPECT, not ASSERT, because an early return would leave the short timeout to
    // later tests.
    const std::chrono::milliseconds programs = common::replace_links_page_timeout(waited);
    cache("{\"links\": [[\"old\", \"https://old.example\"]], \"donate_url\": \"\"}");
    const std::string before = test::read_file(common::CACHE());
    // The error status comes with a perfectly good page, so the status alone must rule it out. The
    // slow answer also has a good page but takes 800 ms against a limit of 500 ms.
    const std::vector<std::pair<const char*, test::Answer>> answers = {
        {"neither links nor donate", {200, R"([{"content": {"rendered": "<p>no links here</p>"}}])"}},
        {"error status", {500, fixture("links-page.response.json")}},
        {"not JSON", {200, "<html>oops</html>"}},
        {"not UTF-8", {200, "[{\"content\": {\"rendered\": \"a | https://\xff.example\"}}]"}},
        {"empty array", {200, "[]"}},
        {"no rendered", {200, R"([{"content": {}}])"}},
        {"too slow", {200, fixture("links-page.response.json"), waited + std::chrono::milliseconds(300)}},
    };
    for (const auto& [what, answer] : answers) {
        peer.answer(page, answer);
        // The wait outlasts the answer's own delay by 600 ms, 1400 ms for the slow one, so a late
        // answer that was wrongly accepted would still be noticed.
        EXPECT_FALSE(refresh(answer.delay + std::chrono::milliseconds(600))) << what;
        EXPECT_EQ(test::read_file(common::CACHE()), before) << what;
    }
    common::replace_links_page_timeout(programs);
}

// With plain permalinks WordPress answers /wp-json/ with its home page or a redirect to it;
// the ?rest_route= form answers with every permalink setting.
TEST_F(Refresh, FallsBackToRestRouteWhenWpJsonGivesNoJson)
{
    const std::string rest_route = "/?rest_route=/wp/v2/pages";
    peer.answer("/", {200, fixture("home-page.html")});
    peer.answer(rest_route, {200, fixture("links-page-texturized.response.json")});
    const std::vector<std::pair<const char*, test::Answer>> first_answers = {
        {"redirect to the home page", {301, "", {}, peer.site() + "/"}},
        {"the home page itself", {200, fixture("home-page.html")}},
        {"not found, no body", {404, ""}},
    };
    for (const auto& [what, first] : first_answers) {
        // Without the cache of the round before, the link read below can only come from this
        // round's refresh.
        std::filesystem::remove(common::CACHE());
        peer.answer(page, first);
        ASSERT_TRUE(refresh()) << what;
        EXPECT_EQ(common::current_links().links.front(), (common::Link{"الصفحة الرئيسية", "https://example.org/home--page"}))
            << what;
        EXPECT_EQ(peer.last_query(), "_fields=content&rest_route=/wp/v2/pages&slug=app-links") << what;
        EXPECT_EQ(peer.last_user_agent(), "Brelvane/1.1") << what;
    }
    // One request for each of the three first answers.
    EXPECT_EQ(peer.hits(rest_route), 3);

    // A JSON answer at /wp-json/ is the site's own: no second request, and an error stays one.
    peer.answer(page, {404, R"({"code": "rest_no_route", "data": {"status": 404}})"});
    // Removed so that the refresh starts without a cache; the hit count then has to stay at 3,
    // which shows that the fallback was not tried.
    std::filesystem::remove(common::CACHE());
    EXPECT_FALSE(refresh(std::chrono::milliseconds(1500)));
    EXPECT_EQ(peer.hits(rest_route), 3);
}

TEST_F(Refresh, RedirectsStayOnHttps)
{
    httplib::Server plain;
    // Answers every path with a good page, so following a redirect to plain http would succeed and
    // leave a cache file behind.
    plain.Get(".*", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(fixture("links-page.response.json"), "application/json");
    });
    // Binding before the thread starts makes the port known for the redirects and lets connections
    // queue until the server listens.
    const int port = plain.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { plain.listen_after_bind(); });
    const std::string downgrade = "http://127.0.0.1:" + std::to_string(port) + "/";
    // Both address forms lead down to http, so neither may be followed. The one hit expected on
    // the second form shows that a refused redirect on the first still leads to the fallback.
    peer.answer(page, {301, "", {}, downgrade});
    peer.answer("/?rest_route=/wp/v2/pages", {302, "", {}, downgrade});
    EXPECT_FALSE(refresh(std::chrono::milliseconds(1500)));
    EXPECT_FALSE(std::filesystem::exists(common::CACHE()));
    EXPECT_EQ(peer.hits("/?rest_route=/wp/v2/pages"), 1);
    // The server must stop before the join, or the join would wait forever; a thread still
    // joinable when destroyed would end the whole process.
    plain.stop();
    serving.join();
}

TEST_F(Refresh, DonateOnlyPageKeepsTheBuiltInLinks)
{
    settings(R"({"links": [["الموقع", "https://site.example"]]})");
    // A donate URL alone is enough to write the cache, unlike a page with neither. The empty list
    // stored beside it does not hide the built-in links when current_links reads it.
    peer.answer(page, {200, R"([{"content": {"rendered": "<p>تبرع | https://give.example</p>"}}])"});
    ASSERT_TRUE(refresh());
    EXPECT_EQ(test::read_file(common::CACHE()), "{\"links\": [], \"donate_url\": \"https://give.example\"}");
    const common::CurrentLinks now = common::current_links();
    EXPECT_EQ(now.links, (Links{{"الموقع", "https://site.example"}}));
    EXPECT_EQ(now.donate_url, "https://give.example");
}

}  // namespace
