/*
 * Lists the copy's folder batch by batch and removes temporary files the source folder lacks.
 */
#include "tools_files/backup/copy/leftovers.hpp"

#include <string>

#include "platform/text/temp_name.hpp"

namespace tools_files::copying {

void remove_leftovers(const platform::Folder& source, const platform::Folder& copy)
{
    platform::Listing batch;
    for (platform::FolderReader reader(copy); reader.next(batch);)
        for (const std::string& name : batch.files) {
            platform::FileInfo info;
            // Only a definite "no such file" allows removal; another look-up error keeps the file.
            if (platform::is_temp_name(name) && source.info(name, false, info) == std::errc::no_such_file_or_directory)
                copy.remove_file(name);
        }
}

}  // namespace tools_files::copying
