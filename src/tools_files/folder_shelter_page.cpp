/*
 * Fills the tool's page with its name as a title, anchored east.
 */
#include "tk/themed.hpp"
#include "tools_files/folder_shelter.hpp"

namespace tools_files {

void FolderShelter::build(tk::Widget& parent)
{
    parent.add<tk::ttk::Label>({{"-text", name}, {"-style", "Title.TLabel"}}).pack({{"-anchor", "e"}});
}

}  // namespace tools_files
