#include "common/shell_startup.hpp"

#include "common/links.hpp"
#include "common/rights.hpp"

namespace common {

void start_up_without_window()
{
    load_settings();
    compute_rights();
    fix_cache_path();  // creates the data root
}

}  // namespace common
