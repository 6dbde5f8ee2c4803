// The PDF page split tool's own program.

#include "standalone/window/window_entry.hpp"
#include "tools_files/pdf/window/page_cutter.hpp"

int main(int argc, char** argv)
{
    return standalone::main_of<tools_files::PageCutter>(argc, argv);
}
