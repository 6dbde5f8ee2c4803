#pragma once
// The least a tool offers the host, for tests of how the host starts tools.

#include <string_view>

namespace tk {
class Widget;
}

namespace test {

struct PlainTool {
    static constexpr std::string_view id = "PlainTool";
    static constexpr std::string_view name = "أداة";
    static constexpr std::string_view category = "فئة";
    void build(tk::Widget&) {}
};

}  // namespace test
