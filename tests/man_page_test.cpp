// The manual page names the options the program takes, neither more nor fewer.

#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "support/files.hpp"
#include "tools_files/backup/daily/daily_command_line.hpp"

namespace {

// Every "--name" the page writes, as roff spells it: "\-\-name\-more".
std::set<std::string> options_in(const std::string& page)
{
    std::set<std::string> options;
    const std::regex option(R"(\\-\\-[a-z]+(\\-[a-z]+)*)");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), option); it != std::sregex_iterator(); ++it)
        options.insert(std::regex_replace(it->str(), std::regex(R"(\\-)"), "-"));
    return options;
}

TEST(ManualPage, FolderShelterNamesTheProgramsOptions)
{
    const std::string page = test::read_file(std::string(FIXTURES_DIR) + "/../../packaging/linux/FolderShelter.1");
    EXPECT_EQ(options_in(page), (std::set<std::string>{standalone::HEADLESS_OPTION, tools_files::CATCH_UP_OPTION,
                                                       tools_files::REMOVE_ALL_OPTION,
                                                       standalone::DATA_FOLDER_OPTION}));
}

}  // namespace
