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

}  // namespace standalone
