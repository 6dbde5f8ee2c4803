// Each Windows program carries its own icon, its version information and a manifest, as
// Explorer and the system read them from the file.

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/wide_text_win32.hpp"

namespace {

using platform::utf8_from_wide;
using platform::wide_from_utf8;

std::string program_path(const std::string& program)
{
    const std::string shelter = FOLDER_SHELTER_EXE;
    return shelter.substr(0, shelter.find_last_of("/\\") + 1) + program + ".exe";
}

// The bytes of resource `id` of `type` in `module`; "" when it has none. (The types by
// number: this file is not built for the wide-character API's macros.)
std::string resource(HMODULE module, LPCWSTR type, int id)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!found)
        return "";
    HGLOBAL loaded = LoadResource(module, found);
    return {static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found)};
}

// The text the version information gives for `name`, in Arabic and Unicode.
std::string version_text(const std::string& file, const std::wstring& name)
{
    const std::wstring path = wide_from_utf8(file);
    std::vector<char> info(GetFileVersionInfoSizeW(path.c_str(), nullptr));
    if (info.empty() || !GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data()))
        return "(no version information)";
    wchar_t* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), (L"\\StringFileInfo\\040104B0\\" + name).c_str(), reinterpret_cast<void**>(&text),
                        &length))
        return "(missing)";
    return utf8_from_wide(std::wstring(text, length ? length - 1 : 0));
}

TEST(ProgramResources, EachProgramCarriesItsIconVersionAndManifest)
{
    const std::pair<const char*, const char*> programs[] = {
        {"FolderShelter", "النسخ الاحتياطي التلقائي"}, {"PageCutter", "تقسيم PDF"}, {"PageSqueeze", "ضغط PDF"}};
    std::vector<std::string> icons;
    for (const auto& [program, description] : programs) {
        SCOPED_TRACE(program);
        const std::string path = program_path(program);
        HMODULE module = LoadLibraryExW(wide_from_utf8(path).c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr) << path;
        EXPECT_NE(resource(module, MAKEINTRESOURCEW(14), 1), "") << "an icon (RT_GROUP_ICON)";
        icons.push_back(resource(module, MAKEINTRESOURCEW(3), 1));                // RT_ICON
        const std::string manifest = resource(module, MAKEINTRESOURCEW(24), 1);  // RT_MANIFEST
        for (const char* part : {"PerMonitorV2", ">true</longPathAware>", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
                                 "Microsoft.Windows.Common-Controls", "level=\"asInvoker\""})
            EXPECT_NE(manifest.find(part), std::string::npos) << part;
        FreeLibrary(module);

        EXPECT_EQ(version_text(path, L"FileDescription"), description);
        EXPECT_EQ(version_text(path, L"ProductName"), "Quillnest");
        EXPECT_EQ(version_text(path, L"CompanyName"), "برلفان");
        EXPECT_EQ(version_text(path, L"ProductVersion"), "1.1");
        EXPECT_EQ(version_text(path, L"OriginalFilename"), std::string(program) + ".exe");
    }
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_NE(icons[0], icons[1]) << "each program its own icon";
    EXPECT_NE(icons[1], icons[2]);
    EXPECT_NE(icons[0], "");
}

}  // namespace
