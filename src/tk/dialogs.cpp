#include "tk/dialogs.hpp"

#include <tcl.h>

#include <atomic>
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "platform/window/desktop.hpp"
#include "platform/window/file_chooser.hpp"
#include "platform/seam.hpp"

namespace tk {
namespace {

// What a chooser shows at its top when the caller gave it no title.
const std::map<std::string, std::string, std::less<>> TITLES = {
    {"tk_chooseDirectory", "اختار فولدر"},
    {"tk_getOpenFile", "اختار ملف"},
    {"tk_getSaveFile", "احفظ باسم"},
};

// How often the window's event loop looks whether the desktop's chooser has answered.
constexpr int ANSWER_POLL_MS = 40;

std::string tk_dialog(Widget& widget, const std::string& command, const Options& options)
{
    return widget.interp().call({command}, options);
}

const Value* option(const Options& options, std::string_view name)
{
    for (const Option& o : options)
        if (o.name == name)
            return &o.value;
    return nullptr;
}

std::string option_text(const Options& options, std::string_view name)
{
    const Value* value = option(options, name);
    return value ? value->str() : "";
}

// The items of a list value, whether the caller built it as a list or wrote it as Tcl text.
std::vector<Value> items(Interp& interp, const Value& value)
{
    if (const List* list = value.visit([](const auto& v) -> const List* {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, List>)
                return &v;
            return nullptr;
        }))
        return list->items;
    std::vector<Value> out;
    for (std::string& item : interp.split_list(value.str()))
        out.emplace_back(std::move(item));
    return out;
}

// Tk's -filetypes: {description patterns ?mactypes?} per entry.
std::vector<platform::FileFilter> filters(Interp& interp, const Options& options)
{
    std::vector<platform::FileFilter> out;
    const Value* types = option(options, "-filetypes");
    if (!types)
        return out;
    for (const Value& entry : items(interp, *types)) {
        const std::vector<Value> parts = items(interp, entry);
        if (parts.size() < 2)
            continue;
        platform::FileFilter filter{parts[0].str(), {}};
        // Tk takes ".pdf" for "*.pdf"; glob matchers need the star.
        for (const Value& pattern : items(interp, parts[1])) {
            const std::string text = pattern.str();
            filter.patterns.push_back(text.rfind('.', 0) == 0 ? "*" + text : text);
        }
        out.push_back(std::move(filter));
    }
    return out;
}

// The window-system id of the frame the window manager puts around the dialog's window.
std::uintptr_t parent_id(Widget& widget, const Options& options)
{
    Interp& interp = widget.interp();
    const std::string parent = option_text(options, "-parent");
    const std::string frame =
        interp.call({"wm", "frame", interp.call({"winfo", "toplevel", parent.empty() ? widget.path() : parent})});
    std::uintptr_t id = 0;
    const bool hex = frame.rfind("0x", 0) == 0;
    std::from_chars(frame.data() + (hex ? 2 : 0), frame.data() + frame.size(), id, 16);
    return id;
}

platform::ChooserRequest chooser_request(Widget& widget, const std::string& command, const Options& options)
{
    Interp& interp = widget.interp();
    platform::ChooserRequest request;
    request.kind = command == "tk_chooseDirectory" ? platform::ChooserKind::folder
                   : command == "tk_getSaveFile"   ? platform::ChooserKind::save_file
                                                   : platform::ChooserKind::open_file;
    request.title = option_text(options, "-title");
    if (request.title.empty())
        request.title = TITLES.at(command);
    const Value* multiple = option(options, "-multiple");
    request.multiple = multiple && interp.call({"string", "is", "true", "-strict", multiple->str()}) == "1";
    request.filters = filters(interp, options);
    request.folder = option_text(options, "-initialdir");
    request.file_name = option_text(options, "-initialfile");
    request.parent = parent_id(widget, options);
    return request;
}

// Keeps clicks and keys away from the window while the chooser is open, as Tk's own
// dialog does with its grab; the window still redraws.
class BusyWindow {
public:
    BusyWindow(Interp& interp, std::string window) : interp_(interp), window_(std::move(window))
    {
        try {
            interp_.call({"tk", "busy", "hold", window_});
        } catch (const Error&) {
            // Not held: the chooser is still shown.
        }
    }
    ~BusyWindow()
    {
        try {
            interp_.call({"tk", "busy", "forget", window_});
        } catch (const Error&) {
            // The window went while the chooser was open.
        }
    }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

private:
    Interp& interp_;
    std::string window_;
};

struct Pending {
    platform::ChooserAnswer answer;
    std::atomic<bool> finished{false};  // published with release after `answer` is written
};

void do_nothing(ClientData) {}

// True while a desktop chooser is open; only the UI thread touches it.
bool chooser_open = false;

// The desktop's chooser on a thread of its own, while this thread goes on handling the
// window's events, so the window keeps drawing until the answer comes. nullopt when the
// window was closed meanwhile: nothing of it may be touched then.
std::optional<platform::ChooserAnswer> desktop_answer(Widget& widget, platform::ChooserRequest request)
{
    // A key pressed on the window meanwhile asks once more: that second chooser is cancelled.
    if (chooser_open)
        return platform::ChooserAnswer{true, {}};
    auto pending = std::make_shared<Pending>();
    std::thread([pending, request = std::move(request)] {
        try {
            pending->answer = platform::choose_with_desktop(request);
        } catch (const std::exception&) {
            pending->answer = {};  // not shown: Tk's chooser takes over
        }
        pending->finished.store(true, std::memory_order_release);
    }).detach();
    const BusyWindow busy(widget.interp(), widget.interp().call({"winfo", "toplevel", widget.path()}));
    // The widget object outlives its Tk window until the next idle moment: looked at after
    // every event, its window's end is seen before the object goes.
    const std::weak_ptr<const bool> alive = widget.alive_token();
    const auto window_open = [&] { return !alive.expired() && widget.exists(); };
    chooser_open = true;
    while (!pending->finished.load(std::memory_order_acquire) && window_open()) {
        Tcl_TimerToken tick = Tcl_CreateTimerHandler(ANSWER_POLL_MS, do_nothing, nullptr);
        Tcl_DoOneEvent(TCL_ALL_EVENTS);
        Tcl_DeleteTimerHandler(tick);
    }
    chooser_open = false;
    if (!window_open())
        return std::nullopt;
    return pending->answer;
}

// As Tk does: a saved name without an extension gets the default one.
std::string with_default_extension(std::string path, std::string extension)
{
    if (extension.empty())
        return path;
    const std::size_t name = path.rfind('/') + 1;
    if (path.find('.', name) != std::string::npos)
        return path;
    return path + (extension.front() == '.' ? "" : ".") + extension;
}

// The desktop's chooser, else Tk's; the same answer as Tk's: one path, or a Tcl list of
// paths with -multiple, "" when cancelled.
std::string desktop_dialog(Widget& widget, const std::string& command, const Options& options)
{
    platform::ChooserRequest request = chooser_request(widget, command, options);
    const bool multiple = request.multiple;
    const std::optional<platform::ChooserAnswer> answer = desktop_answer(widget, std::move(request));
    if (!answer)
        return "";
    if (!answer->shown)
        return tk_dialog(widget, command, options);
    if (multiple) {
        std::vector<Value> words{"list"};
        words.insert(words.end(), answer->paths.begin(), answer->paths.end());
        return widget.interp().call(words);
    }
    if (answer->paths.empty())
        return "";
    if (command == "tk_getSaveFile")
        return with_default_extension(answer->paths.front(), option_text(options, "-defaultextension"));
    return answer->paths.front();
}

platform::Seam<FileDialogFn> current{platform::toolkit_dialogs_are_the_systems() ? tk_dialog : desktop_dialog};

}  // namespace

std::string file_dialog(Widget& widget, const std::string& command, Options options)
{
    return current(widget, command, options);
}

FileDialogFn replace_file_dialog(FileDialogFn fn)
{
    return current.replace(fn);
}

}  // namespace tk
