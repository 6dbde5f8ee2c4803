#include "standalone/entry.hpp"

#include <exception>
#include <iostream>

namespace standalone {

bool started_up(void (*start)())
{
    try {
        start();
        return true;
    } catch (const std::exception& e) {
        std::cerr << "معرفتش أجهز فولدر البيانات: " << e.what() << "\n";
        return false;
    }
}

}  // namespace standalone
