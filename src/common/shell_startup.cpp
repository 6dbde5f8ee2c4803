#include "common/shell_startup.hpp"

#include "common/links.hpp"
#include "common/rights.hpp"
#include "theme/translate.hpp"

namespace common {

void start_up()
{
    theme::install();  // before any widget exists, so every widget passes the theme's hooks
    load_settings();
    compute_rights();
    fix_cache_path();  // creates the data root
}

}  // namespace common
