#include "standalone/entry.hpp"

#include <exception>
#include <iostream>

#include "common/system_errors.hpp"
#include "standalone/headless_line.hpp"

namespace standalone {

bool started_up(void (*start)(), void (*tell)(const std::string& message))
{
    try {
        start();
        return true;
    } catch (const std::exception& e) {
        const std::string message = "معرفتش أجهز فولدر البيانات: " + common::error_text(e);
        if (tell)
            tell(message);
        else
            std::cerr << message << "\n";
        return false;
    }
}

void use_data_folder_option(const std::vector<std::string>& args)
{
    if (args.empty())
        return;
    const std::string folder = part_data_folder(std::vector<std::string>(args.begin() + 1, args.end())).data_folder;
    if (!folder.empty())
        platform::use_app_data_base(folder);
}

}  // namespace standalone
