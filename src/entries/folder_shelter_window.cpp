// The backup tool's window part, loaded by its program for every run but the daily one.

#include "standalone/window/window_entry.hpp"
#include "tools_files/backup/folder_shelter.hpp"

WINDOW_PART_MAIN
{
    return standalone::main_of<tools_files::FolderShelter>(argc, argv);
}
