#include "tools_files/backup/folder_shelter.hpp"

#include <ctime>
#include <iostream>

#include "platform/local_time.hpp"
#include "tools_files/backup/backup_log.hpp"

namespace tools_files {

int FolderShelter::headless(const std::vector<std::string>& args)
{
    if (args.size() < 2) {
        std::cerr << "الاستخدام: FolderShelter --backup <الفولدر المصدر> <فولدر النسخة>\n";
        return 2;
    }
    const std::string& src = args[0];
    const std::string& dst = args[1];
    CopyResult result;
    try {
        result = copy_tree(src, dst);
    } catch (const std::exception& e) {
        std::cerr << "النسخ وقف: معرفتش أعمل فولدر في مكان النسخة: " << e.what() << "\n";
        return 1;
    }
    try {
        append_to_log(log_line(platform::local_time(std::time(nullptr)), src, dst, result));
    } catch (const std::exception& e) {
        std::cerr << "النسخ خلص بس معرفتش أكتب في السجل: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace tools_files
