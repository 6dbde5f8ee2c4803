/*
 * Runs a start-up function, turning its exceptions into a message and a false result, and applies
 * the data folder option from the arguments.
 */
#include "standalone/entry.hpp"

#include <exception>
#include <iostream>

#include "common/system_errors.hpp"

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
    // Stops one short so that a value can follow: in {"--backup", "A", "B", "--data-folder", "D"}
    // the match at 3 takes "D", while an option in last place is ignored.
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == DATA_FOLDER_OPTION && !args[i + 1].empty()) {
            platform::use_app_data_base(args[i + 1]);
            return;
        }
    }
}

}  // namespace standalone
