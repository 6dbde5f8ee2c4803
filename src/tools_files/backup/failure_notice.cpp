/*
 * Delivers a notice by writing it to stderr and then passing it to a desktop notifier loaded at
 * run time, whose failure is reported on stderr too.
 */
#include "tools_files/backup/failure_notice.hpp"

#include <iostream>

#include "platform/loadable.hpp"
#include "standalone/window_part.hpp"

namespace tools_files {

void tell_person(const std::string& title, const std::string& body)
{
    std::cerr << title << "\n" << body << "\n";
    using Notify = int (*)(const char*, const char*);
    // A standard exception from loading the part stops here, so a missing notifier does not end
    // the caller's run.
    try {
        const auto notify = reinterpret_cast<Notify>(
            platform::load_part_function(standalone::part_path(NOTIFY_PART), NOTIFY_FUNCTION));
        if (!notify(title.c_str(), body.c_str()))
            std::cerr << "(ماقدرتش أوصل لإشعارات سطح المكتب)\n";
    } catch (const std::exception& e) {
        std::cerr << "(ماقدرتش أعرض إشعار: " << e.what() << ")\n";
    }
}

}  // namespace tools_files
