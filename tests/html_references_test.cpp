/*
 * Runs a table of HTML fragments through decode_html_references() and compares the decoded text
 * exactly, including fragments that must come back unchanged.
 */
#include "common/html_references.hpp"

#include <gtest/gtest.h>

namespace {

TEST(HtmlReferences, DecodeAsTheStandardSays)
{
    struct Case {
        const char* html;
        const char* text;
    };
    // Numbers that stand for no character become U+FFFD: zero, surrogates, values above 0x10FFFF
    // and numbers too long for an integer. The range 0x80 to 0x9F is read as windows-1252, so 128
    // gives the euro sign, while 0x81 has no letter there and stays as it is.
    const Case cases[] = {
        {"a=1&#038;b=2", "a=1&b=2"},
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"|&nbsp;https", "|\u00a0https"},
        {"&#x645;&#1589;&#X631;", "مصر"},
        {"&copy 2026", "© 2026"},                 // legacy name without ";"
        {"&notit;", "¬it;"},                      // longest legacy name, the rest stays
        {"&notin;", "∉"},
        {"&CounterClockwiseContourIntegral;", "∳"},
        {"&NotEqualTilde;", "≂̸"},                // two code points
        {"&#0;", "\uFFFD"},
        {"&#x110000;", "\uFFFD"},
        {"&#xD800;", "\uFFFD"},
        {"&#128;&#x9F;", "€Ÿ"},                   // the windows-1252 letters
        {"&#x81;", "\u0081"},
        {"&#65", "A"},
        {"&#99999999999999999999;", "\uFFFD"},
        {"&unknown; & &; &#; &#x;", "&unknown; & &; &#; &#x;"},
        {"&ampx", "&x"},
        {"no references", "no references"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::decode_html_references(c.html), c.text) << c.html;
}

}  // namespace
