// The PDF page split tool's own program.

#include "standalone/entry.hpp"
#include "tools_files/page_cutter.hpp"

int main(int argc, char** argv)
{
    return standalone::main_of<tools_files::PageCutter>(argc, argv);
}
