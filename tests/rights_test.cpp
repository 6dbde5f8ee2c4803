/*
 * Checks that the owner in the rights lines is taken from a settings file that names one and falls
 * back to the brand when the file is absent; compute_rights runs after each load here, before the
 * strings are read.
 */
#include "common/rights.hpp"

#include <gtest/gtest.h>

#include "common/links.hpp"
#include "support/files.hpp"

namespace {

TEST(Rights, OwnerNamesFromTheSettingsOrTheBrand)
{
    test::TempDir dir;
    common::load_settings(dir / "missing.json");
    common::compute_rights();
    EXPECT_EQ(common::COPYRIGHT_OWNER(), "Brelvane");
    EXPECT_NE(common::RIGHTS_AR().find("برلفان"), std::string::npos);
    EXPECT_NE(common::RIGHTS_EN().find("Brelvane"), std::string::npos);

    test::write_file(dir / "links.json", R"({"owner_ar": "شركة النيل", "owner_en": "Nile Co"})");
    common::load_settings(dir / "links.json");
    common::compute_rights();
    EXPECT_EQ(common::COPYRIGHT_OWNER(), "Nile Co");
    EXPECT_EQ(common::RIGHTS_AR(), "© 2026 شركة النيل — كل الحقوق محفوظة");
    EXPECT_EQ(common::RIGHTS_EN(), "© 2026 Nile Co. All rights reserved.");
    // The settings outlive the test, so the default ones are loaded again.
    common::load_settings();
}

}  // namespace
