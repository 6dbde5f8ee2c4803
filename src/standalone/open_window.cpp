/*
 * Answers a request for a window with a notice on stderr and status 1.
 */
#include <iostream>

#include "standalone/run.hpp"

namespace standalone {

int open_window(std::string_view tool_name)
{
    std::cerr << tool_name << ": الشباك لسه مش موجود في النسخة دي. استخدم: --backup المصدر الوجهة\n";
    return 1;
}

}  // namespace standalone
