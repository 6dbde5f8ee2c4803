#include "common/shell_startup.hpp"

#include "helpers/data_files.hpp"

namespace common {

void start_up()
{
    helpers::_data_dir();
}

}  // namespace common
