/*
 * Follows an update check from the version text to the offer shown to the person, with a local
 * HTTPS server in the site's place. A test sets the answer for a path, calls check_update or _api,
 * and then compares the result and, where it matters, what the server saw. _api asks the /wp-json/
 * address first and turns to /?rest_route= when no JSON comes back, both within one time limit.
 * check_update offers a version only if the answer's "ok" is true and its numbers compare greater
 * than the caller's.
 */
#include "common/window/update_check.hpp"

#include <gtest/gtest.h>

#include "support/files.hpp"
#include "support/https_peer.hpp"

namespace {

using V = std::vector<long long>;

TEST(Vtuple, ReadsUpToFourIntegers)
{
    // One unreadable part among the first four turns the whole result into {0}, so a malformed
    // version never looks newer than 1.1. A fifth part is not looked at: "1.2.3.4.x" still gives
    // four numbers, while "1.2." fails on its empty third part. Spaces around a part and a sign
    // before it are accepted.
    const std::pair<const char*, V> cases[] = {
        {"1.1", {1, 1}},          {"1.1.0", {1, 1, 0}}, {" 2 ", {2}},         {"1.10", {1, 10}},
        {"1.2.3.4.x", {1, 2, 3, 4}}, {"01. +2", {1, 2}}, {"1.-2", {1, -2}},   {"v1.2", {0}},
        {"1..2", {0}},            {"1.2-beta", {0}},    {"", {0}},            {"1.2.", {0}},
        {"\u00a01.5\u3000", {1, 5}}, {"1_0", {0}},
    };
    for (const auto& [text, numbers] : cases)
        EXPECT_EQ(common::_vtuple(text), numbers) << "[" << text << "]";
}

TEST(Vtuple, NewerComparisons)
{
    using common::_vtuple;
    EXPECT_GT(_vtuple("1.2"), _vtuple("1.1"));
    // Vectors compare element by element, and when one is the start of the other the longer is
    // greater: {1, 1, 0} is above {1, 1}.
    EXPECT_GT(_vtuple("1.1.0"), _vtuple("1.1"));
    EXPECT_GT(_vtuple("1.10"), _vtuple("1.9"));
    EXPECT_GT(_vtuple("2"), _vtuple("1.1"));
    EXPECT_FALSE(_vtuple("1.1") > _vtuple("1.1"));
    EXPECT_FALSE(_vtuple("1.0.9") > _vtuple("1.1"));
}

TEST(DownloadUrl, KeepsTheIdentifierAndEncodesTheRest)
{
    test::ScopedEnv site("QUILLNEST_SITE", "https://maker.example/");
    EXPECT_EQ(common::download_url("FolderShelter"), "https://maker.example/?bv_get=FolderShelter");
    // The slash and the tilde stay as they are, a space becomes %20, and the Arabic letter becomes
    // its two UTF-8 bytes.
    EXPECT_EQ(common::download_url("a b/ص~"), "https://maker.example/?bv_get=a%20b/%D8%B5~");
    test::ScopedEnv plain("QUILLNEST_SITE", "http://evil.example");
    EXPECT_EQ(common::download_url("X"), "https://brelvane.example/?bv_get=X") << "only https overrides";
}

TEST(UpdateMessage, PiecesInOrder)
{
    // Empty notes leave out their heading as well, so no blank section appears between the two
    // paragraphs.
    EXPECT_EQ(common::update_message({"1.2", ""}),
              "فيه نسخة جديدة من البرنامج (1.2) — إنت عندك 1.1.\n\nحمّلها من موقع برلفان وشغّلها مكان القديمة."
              "\n\nأفتح صفحة التحميل؟");
    EXPECT_NE(common::update_message({"1.2", "إصلاحات"}).find("\n\nالجديد:\nإصلاحات\n\n"), std::string::npos);
}

// Each test gets a peer of its own, so answers and hit counts do not carry over from one test to
// the next.
class CheckUpdate : public ::testing::Test {
protected:
    test::HttpsPeer peer;
    const std::string version = "/wp-json/brelvane/v1/version";
};

TEST_F(CheckUpdate, AnswersOfTheSite)
{
    struct Case {
        const char* what;
        test::Answer answer;
        std::optional<std::string> offered;
    };
    // The body decides, not the status: a 503 with good JSON still offers 1.5. "ok" must be the
    // boolean true, not text, while a numeric version is read as text. A version is cut to 20
    // characters before it is offered. Nesting that is too deep refuses the whole answer, even in
    // a field nobody reads, but brackets inside strings do not count towards the depth.
    const std::vector<Case> cases = {
        {"newer", {200, R"({"ok": true, "version": "1.2"})"}, "1.2"},
        {"same", {200, R"({"ok": true, "version": "1.1"})"}, std::nullopt},
        {"longer is newer", {200, R"({"ok": true, "version": "1.1.0"})"}, "1.1.0"},
        {"older", {200, R"({"ok": true, "version": "1.0.9"})"}, std::nullopt},
        {"a word", {200, R"({"ok": true, "version": "latest"})"}, std::nullopt},
        {"no version", {200, R"({"ok": true})"}, std::nullopt},
        {"number version", {200, R"({"ok": true, "version": 2})"}, "2"},
        {"ok false", {200, R"({"ok": false, "version": "9"})"}, std::nullopt},
        {"ok as text", {200, R"({"ok": "true", "version": "9"})"}, std::nullopt},
        {"error status with JSON", {503, R"({"ok": true, "version": "1.5"})"}, "1.5"},
        {"error status without JSON", {500, "down"}, std::nullopt},
        {"not an object", {200, R"(["1.2"])"}, std::nullopt},
        {"long version", {200, R"({"ok": true, "version": "2.0.0.0-abcdefghijklmnopq"})"}, std::nullopt},
        {"cut version", {200, R"({"ok": true, "version": "2.0.000000000000000000009"})"}, "2.0.0000000000000000"},
        {"200,000 nested arrays", {200, std::string(200000, '[') + std::string(200000, ']')}, std::nullopt},
        {"nested too deep inside", {200, R"({"ok": true, "version": "1.2", "x": )" + std::string(65, '[') +
                                             std::string(65, ']') + "}"}, std::nullopt},
        {"brackets and escaped quotes inside strings",
         {200, R"({"ok": true, "version": "1.2", "notes": "\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})"},
         "1.2"},
    };
    for (const auto& c : cases) {
        peer.answer(version, c.answer);
        const std::optional<common::UpdateInfo> update = common::check_update("FolderShelter", "1.1");
        EXPECT_EQ(update ? std::optional<std::string>(update->version) : std::nullopt, c.offered) << c.what;
    }
    EXPECT_EQ(peer.last_user_agent(), "Brelvane-App");
    // The last case got JSON from the first address, so the query has no rest_route in it.
    EXPECT_EQ(peer.last_query(), "product=FolderShelter&v=1.1");
}

TEST_F(CheckUpdate, RealSiteAnswerAndNotes)
{
    peer.answer(version, {200, test::read_file(std::string(FIXTURES_DIR) + "/wordpress/version.response.json")});
    const std::optional<common::UpdateInfo> update = common::check_update("FolderShelter", "1.1");
    ASSERT_TRUE(update);
    EXPECT_EQ(update->version, "1.2");
    // rfind from position 0 matches only at the start, so this checks how the notes begin and
    // leaves the rest open.
    EXPECT_EQ(update->notes.rfind("إصلاحات — تحسينات \"مهمة\"\n", 0), 0u);

    // Notes are cut at 400. These letters are one byte each, so the test does not tell bytes from
    // characters.
    std::string notes(500, 'n');
    peer.answer(version, {200, R"({"ok": true, "version": "3", "notes": ")" + notes + "\"}"});
    EXPECT_EQ(common::check_update("FolderShelter", "1.1")->notes, std::string(400, 'n'));
}

TEST_F(CheckUpdate, PlainPermalinksAnswerAtRestRoute)
{
    // The redirect leads to an HTML home page, so the first address yields no JSON and the second
    // one has to be asked.
    peer.answer(version, {302, "", {}, peer.site() + "/"});
    peer.answer("/", {200, test::read_file(std::string(FIXTURES_DIR) + "/wordpress/home-page.html")});
    peer.answer("/?rest_route=/brelvane/v1/version",
                {200, test::read_file(std::string(FIXTURES_DIR) + "/wordpress/version.response.json")});
    const std::optional<common::UpdateInfo> update = common::check_update("FolderShelter", "1.1");
    ASSERT_TRUE(update);
    EXPECT_EQ(update->version, "1.2");
    EXPECT_EQ(peer.last_query(), "product=FolderShelter&rest_route=/brelvane/v1/version&v=1.1");
    EXPECT_EQ(peer.last_user_agent(), "Brelvane-App");

    // A JSON answer at /wp-json/, even an error, is final.
    peer.answer(version, {503, R"({"ok": false})"});
    EXPECT_EQ(common::_api("GET", "/version", {}, std::chrono::seconds(2)), (nlohmann::json{{"ok", false}}));
    // The count is still the one from the check above: the 503 with JSON did not lead to a second
    // request.
    EXPECT_EQ(peer.hits("/?rest_route=/brelvane/v1/version"), 1);
}

TEST_F(CheckUpdate, BothFormsShareTheTimeOut)
{
    // Each answer alone comes in time; the second, after the first, does not.
    peer.answer(version, {200, "<html>", std::chrono::milliseconds(600)});
    peer.answer("/?rest_route=/brelvane/v1/version", {200, R"({"ok": true})", std::chrono::milliseconds(600)});
    // The two waits add up to 1200 ms against a limit of 1000. With a fresh limit for each
    // request, the second answer would arrive and give ok true.
    EXPECT_EQ(common::_api("GET", "/version", {}, std::chrono::milliseconds(1000)),
              (nlohmann::json{{"ok", false}, {"offline", true}}));
}

TEST_F(CheckUpdate, ApiFailureResults)
{
    // A page instead of JSON gives two results: with status 500 only ok false, with status 200
    // also offline, the same as when no answer comes in time.
    peer.answer(version, {500, "<html>"});
    EXPECT_EQ(common::_api("GET", "/version", {}, std::chrono::seconds(2)), (nlohmann::json{{"ok", false}}));
    peer.answer(version, {200, "<html>"});
    EXPECT_EQ(common::_api("GET", "/version", {}, std::chrono::seconds(2)),
              (nlohmann::json{{"ok", false}, {"offline", true}}));
    peer.answer(version, {200, "{}", std::chrono::milliseconds(1500)});
    // The server has the request before the 300 ms run out, so its query can be checked although
    // the call fails. An unencoded & in the value would have split it into two parameters.
    EXPECT_EQ(common::_api("GET", "/version", {{"a b", "ص&"}}, std::chrono::milliseconds(300)),
              (nlohmann::json{{"ok", false}, {"offline", true}}));
    EXPECT_EQ(peer.last_query(), "a b=ص&") << "form encoding decoded by the server";
}

TEST(CheckUpdateOffline, NoServerNoUpdate)
{
    // Normally nothing listens on this port, so the connection itself fails and both calls must
    // report that without throwing.
    test::ScopedEnv site("QUILLNEST_SITE", "https://127.0.0.1:9");
    EXPECT_FALSE(common::check_update("FolderShelter", "1.1"));
    EXPECT_EQ(common::_api("GET", "/version", {}, std::chrono::seconds(2)),
              (nlohmann::json{{"ok", false}, {"offline", true}}));
}

TEST(CheckUpdateUntrusted, CertificateIsChecked)
{
    test::HttpsPeer peer;
    // Version 9 would be offered if the connection were accepted, so a missing offer below comes
    // from the certificate.
    peer.answer("/wp-json/brelvane/v1/version", {200, R"({"ok": true, "version": "9"})"});
    unsetenv("QUILLNEST_CA_FILE");  // the system's authorities do not know the test's certificate
    EXPECT_FALSE(common::check_update("FolderShelter", "1.1"));
    // No hits at either address means the connection ended before a request was sent, and the
    // second form did not get around the check.
    EXPECT_EQ(peer.hits("/wp-json/brelvane/v1/version"), 0);
    EXPECT_EQ(peer.hits("/?rest_route=/brelvane/v1/version"), 0);
}

}  // namespace
