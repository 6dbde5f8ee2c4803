#include "common/window/window_startup.hpp"

#include "common/shell_startup.hpp"
#include "theme/translate.hpp"

namespace common {

void start_up()
{
    theme::install();  // before any widget exists, so every widget passes the theme's hooks
    start_up_without_window();
}

}  // namespace common
