#pragma once
// The name of a tool's entry among the programs the session starts at logon. Needs no
// widget layer: the window-less run removes the entry too.

#include <string>
#include <string_view>

namespace helpers {

/// "Quillnest {ToolId}".
inline std::string autostart_name(std::string_view tool_id)
{
    return "Quillnest " + std::string(tool_id);
}

}  // namespace helpers
