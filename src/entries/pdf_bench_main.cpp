// Runs the PDF tools' work without a window, for the benchmarks:
//   pdf_bench squeeze SRC QUALITY MAX_SIDE   -> output path, source bytes, output bytes
//   pdf_bench split SRC each                 -> every file written, one a line
//   pdf_bench split SRC "LIST"               -> the output file

#include <filesystem>
#include <iostream>
#include <string>

#include "platform/text/utf8_path.hpp"
#include "tools_files/pdf/page_ranges.hpp"
#include "tools_files/pdf/split.hpp"
#include "tools_files/pdf/squeeze.hpp"

int main(int argc, char** argv)
{
    const std::string usage = "usage: pdf_bench squeeze SRC QUALITY MAX_SIDE | pdf_bench split SRC each|LIST";
    if (argc < 4) {
        std::cerr << usage << "\n";
        return 2;
    }
    const std::string command = argv[1], src = argv[2];
    try {
        if (command == "squeeze" && argc == 5) {
            const tools_files::SqueezeResult r = tools_files::squeeze(src, std::stoi(argv[3]), std::stoi(argv[4]));
            if (r.output_bytes >= r.source_bytes)
                std::filesystem::remove(tools_files::squeezed_name(src));  // kept only when smaller
            std::cout << r.output << "\t" << r.source_bytes << "\t" << r.output_bytes << "\n";
            return 0;
        }
        if (command == "split" && std::string(argv[3]) == "each") {
            const std::string folder = tools_files::each_page_folder(src);
            const int count = tools_files::write_each_page(src, folder);
            for (int i = 1; i <= count; ++i)
                std::cout << platform::utf8_string(platform::fs_path(folder) /
                                                   platform::fs_path(tools_files::page_file_name(i)))
                          << "\n";
            return 0;
        }
        if (command == "split") {
            const std::string output = tools_files::range_file(src, argv[3]);
            tools_files::write_listed_pages(src, argv[3], output);
            std::cout << output << "\n";
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cerr << usage << "\n";
    return 2;
}
