/*
 * Checks that resource() joins its parts under the resource folder, and gives a path even when no
 * such file exists.
 */
#include "common/resources.hpp"

#include <gtest/gtest.h>

#include "support/files.hpp"

namespace {

TEST(Resource, PathInsideTheResourceFolder)
{
    const std::string path = common::resource({"brand", "logo_34.png"});
    EXPECT_EQ(path, common::resource_folder() + "/brand/logo_34.png");
    EXPECT_TRUE(test::exists(path));
    EXPECT_EQ(common::resource({"brand", "nothing.png"}), common::resource_folder() + "/brand/nothing.png");
}

}  // namespace
