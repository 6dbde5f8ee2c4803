// The backup tool's own program.

#include "standalone/entry.hpp"
#include "tools_files/folder_shelter.hpp"

int main(int argc, char** argv)
{
    return standalone::main_of<tools_files::FolderShelter>(argc, argv);
}
