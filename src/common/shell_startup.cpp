#include "common/shell_startup.hpp"

#include "helpers/data_files.hpp"
#include "theme/translate.hpp"

namespace common {

void start_up()
{
    theme::install();  // before any widget exists, so every widget passes the theme's hooks
    helpers::_data_dir();
}

}  // namespace common
