#pragma once
// The main window of the window mode: the brand's frame around one tool's page.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "helpers/window/scroll_frame.hpp"
#include "standalone/tool.hpp"
#include "tk/themed.hpp"
#include "tk/widget.hpp"

namespace standalone {

/// What the window needs of a tool, with the tool's type erased.
struct ToolInfo {
    std::string id;
    std::string name;
    std::string category;
    /// Makes a fresh page instance, builds it into the parent and gives it back.
    std::function<std::shared_ptr<void>(tk::Widget& parent)> build_page;
};

/// Makes the files that later starts of the program hand over join `files` on the page
/// that `open` fills, for as long as `parent` lives.
void receive_handed_files(tk::Widget& parent, const std::string& id, const std::vector<std::string>& files,
                          std::function<void(const std::vector<std::string>&)> open);

/// Tool T for the window; a tool that opens files starts its page with `files` when given,
/// and takes those chosen with them that later starts hand over.
template <Tool T>
ToolInfo tool_info(std::vector<std::string> files = {})
{
    return {std::string(product_id<T>()), std::string(T::name), std::string(T::category),
            [files](tk::Widget& parent) -> std::shared_ptr<void> {
                auto tool = std::make_shared<T>();
                tool->build(parent);
                if constexpr (OpensFiles<T>) {
                    if (!files.empty()) {
                        tool->open_files(files);
                        receive_handed_files(parent, std::string(product_id<T>()), files,
                                             [page = std::weak_ptr<T>(tool)](const std::vector<std::string>& all) {
                                                 if (auto open = page.lock())
                                                     open->open_files(all);
                                             });
                    }
                }
                return tool;
            }};
}

namespace detail {
/// Made before the root window: the process declares its own scaling first.
struct DpiAwareFirst {
    DpiAwareFirst();
};
}  // namespace detail

class ToolWindow : private detail::DpiAwareFirst, public tk::Root {
public:
    /// Builds the whole window and the tool's page; it shows once the event loop runs.
    explicit ToolWindow(ToolInfo tool);

    /// Builds the tool's page anew, with a new instance, in a new content frame that keeps
    /// the page alive for as long as it exists.
    void render();

    const std::string& pid() const { return T_.id; }
    tk::ttk::Frame& content() { return *content_; }

private:
    ToolInfo T_;
    helpers::ScrollFrame* scroller_ = nullptr;
    tk::ttk::Frame* content_ = nullptr;
};

/// The window mode: runs the window until it is closed, then ends the process at once,
/// leaving background work behind. Gives 1 when no window can be opened.
int open_window(const ToolInfo& tool);

}  // namespace standalone
