/*
 * Checks which base address the site functions return under different values of QUILLNEST_SITE,
 * and that the links page address is built on that same base.
 */
#include "common/brand.hpp"

#include <gtest/gtest.h>

#include "common/links.hpp"
#include "common/window/links_refresh.hpp"
#include "support/files.hpp"

namespace {

TEST(Site, BuildSettingUnlessAnHttpsOverride)
{
    {
        test::ScopedEnv none("QUILLNEST_SITE", nullptr);
        EXPECT_EQ(common::SITE(), "https://brelvane.example");
    }
    test::ScopedEnv plain("QUILLNEST_SITE", "http://127.0.0.1:1");
    EXPECT_EQ(common::SITE(), "https://brelvane.example");
    // The trailing slash must go, or the page address below would contain a double one.
    test::ScopedEnv https("QUILLNEST_SITE", "https://127.0.0.1:8443/");
    EXPECT_EQ(common::SITE(), "https://127.0.0.1:8443");
    EXPECT_EQ(common::LINKS_PAGE_API(), "https://127.0.0.1:8443/wp-json/wp/v2/pages?slug=app-links&_fields=content");
}

}  // namespace
