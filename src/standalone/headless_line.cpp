#include "standalone/headless_line.hpp"

namespace standalone {

HeadlessWords part_data_folder(const std::vector<std::string>& args)
{
    HeadlessWords parted;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != DATA_FOLDER_OPTION) {
            parted.tool_words.push_back(args[i]);
            continue;
        }
        if (i + 1 < args.size() && parted.data_folder.empty())
            parted.data_folder = args[i + 1];
        ++i;  // the option's folder
    }
    return parted;
}

std::vector<std::string> headless_arguments(const HeadlessWords& words)
{
    std::vector<std::string> args{HEADLESS_OPTION};
    args.insert(args.end(), words.tool_words.begin(), words.tool_words.end());
    if (!words.data_folder.empty()) {
        args.push_back(DATA_FOLDER_OPTION);
        args.push_back(words.data_folder);
    }
    return args;
}

}  // namespace standalone
