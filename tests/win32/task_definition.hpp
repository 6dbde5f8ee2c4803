#pragma once
// A Task Scheduler definition read back with Windows' own XML reader (XmlLite): the text of
// each element by its path, so a test sees what the Task Scheduler would read.

#include <windows.h>
#include <objidl.h>
#include <xmllite.h>

#include <map>
#include <string>
#include <vector>

#include "platform/wide_text_win32.hpp"
#include "support/files.hpp"

namespace test {

struct TaskDefinition {
    bool read = false;       ///< false: the file is missing or is not well-formed XML
    std::string root_space;  ///< the root element's namespace
    /// Each element's text by its path from the root, "Task/Settings/StartWhenAvailable".
    std::map<std::string, std::string> text;
    bool utf16_with_mark = false;
};

/// Reads the definition in `path`.
inline TaskDefinition read_task_definition(const std::string& path)
{
    TaskDefinition definition;
    if (!exists(path))
        return definition;
    const std::string bytes = read_file(path);
    definition.utf16_with_mark = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    using CreateFn = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
    HMODULE xmllite = LoadLibraryW(L"xmllite.dll");
    auto create = xmllite ? reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(xmllite, "CreateXmlReader")))
                          : nullptr;
    IXmlReader* reader = nullptr;
    IStream* stream = nullptr;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (memory) {
        memcpy(GlobalLock(memory), bytes.data(), bytes.size());
        GlobalUnlock(memory);
    }
    if (!create || !memory || FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream)) ||
        FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(&reader), nullptr)) ||
        FAILED(reader->SetInput(stream))) {
        if (reader)
            reader->Release();
        if (stream)
            stream->Release();
        else if (memory)
            GlobalFree(memory);
        return definition;
    }
    std::vector<std::string> path_now;
    auto joined = [&path_now] {
        std::string all;
        for (const std::string& part : path_now)
            all += (all.empty() ? "" : "/") + part;
        return all;
    };
    XmlNodeType type;
    HRESULT hr;
    while ((hr = reader->Read(&type)) == S_OK) {
        const WCHAR* value = nullptr;
        if (type == XmlNodeType_Element) {
            reader->GetLocalName(&value, nullptr);
            if (path_now.empty()) {
                const WCHAR* space = nullptr;
                reader->GetNamespaceUri(&space, nullptr);
                definition.root_space = platform::utf8_from_wide(space);
            }
            path_now.push_back(platform::utf8_from_wide(value));
            definition.text[joined()];
            if (reader->IsEmptyElement())
                path_now.pop_back();
        } else if (type == XmlNodeType_EndElement) {
            path_now.pop_back();
        } else if (type == XmlNodeType_Text || type == XmlNodeType_CDATA) {
            reader->GetValue(&value, nullptr);
            definition.text[joined()] += platform::utf8_from_wide(value);
        }
    }
    definition.read = hr == S_FALSE;  // the end of a well-formed document
    reader->Release();
    stream->Release();
    return definition;
}

}  // namespace test
