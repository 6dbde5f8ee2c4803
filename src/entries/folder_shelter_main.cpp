// The backup tool's own program: the daily run happens here, the window in its part.

#include "standalone/entry.hpp"
#include "tools_files/backup/folder_shelter.hpp"

int main(int argc, char** argv)
{
    return standalone::main_with_window_part<tools_files::FolderShelter>(argc, argv);
}
