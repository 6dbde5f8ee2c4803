/*
 * Finds the names in one folder that become equal once letter case is folded, and gives all but
 * one of each group a marked name. The first read keeps only a hash per name, so a huge folder
 * costs little memory; a second read, made only when hashes repeat, collects the names themselves.
 * target_name then looks up the result for each entry.
 */
#include "tools_files/backup/copy/case_twins.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools_files/backup/copy/copy_rules.hpp"

namespace tools_files::copying {
namespace {

std::uint64_t name_key(const std::string& name)
{
    std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
    for (unsigned char c : folded_case(name)) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

}  // namespace

Twins case_twins(const platform::Folder& folder)
{
    std::vector<std::uint64_t> keys;
    platform::Listing batch;
    for (platform::FolderReader reader(folder); reader.next(batch);)
        for (const auto* names : {&batch.files, &batch.folders})
            for (const std::string& name : *names)
                keys.push_back(name_key(name));
    std::sort(keys.begin(), keys.end());
    std::vector<std::uint64_t> shared;
    // Each repeated key is added once, and in ascending order, which the binary search below
    // relies on.
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i] == keys[i - 1] && (shared.empty() || shared.back() != keys[i]))
            shared.push_back(keys[i]);
    Twins twins;
    if (shared.empty())
        return twins;
    std::map<std::string, std::vector<std::string>> alike;
    for (platform::FolderReader reader(folder); reader.next(batch);)
        for (const auto* names : {&batch.files, &batch.folders})
            for (const std::string& name : *names)
                if (std::binary_search(shared.begin(), shared.end(), name_key(name)))
                    alike[folded_case(name)].push_back(name);
    // Groups go by the folded name itself, so two different names that merely share a hash land in
    // groups of one and stay unmarked.
    for (auto& [folded, names] : alike) {
        // Sorting makes the choice independent of the listing's order: of "a.txt" and "A.txt",
        // "A.txt" sorts first and keeps its name.
        std::sort(names.begin(), names.end());
        for (size_t i = 1; i < names.size(); ++i)
            twins[names[i]] = case_twin_name(names[i]);
    }
    return twins;
}

const std::string& target_name(const Twins& twins, const std::string& name)
{
    // The result refers to `name` or into `twins`, so it must not outlive either; do not pass a
    // temporary and keep the reference.
    const auto twin = twins.find(name);
    return twin == twins.end() ? name : twin->second;
}

}  // namespace tools_files::copying
