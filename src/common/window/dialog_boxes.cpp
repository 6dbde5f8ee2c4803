/*
 * Builds two modal Tk dialogs, a message box and a password prompt, that give their result as a
 * return value. Both go the same way: new_box makes a withdrawn window, the function fills it, and
 * show_modal places it, shows it and runs the event loop until it is destroyed. Buttons, keys and
 * the close button lead to a local `finish`, which stores the answer in a shared value and then
 * destroys the box; that is what lets show_modal return.
 */
#include "common/window/dialog_boxes.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "theme/palette.hpp"
#include "tk/display_text.hpp"
#include "tk/hooks.hpp"
#include "tk/themed.hpp"
#include "tk/window_commands.hpp"

namespace common {
namespace {

using tk::Error;
using tk::Event;
using tk::Interp;
using tk::Option;
using tk::Options;
using tk::Toplevel;
using tk::Widget;
namespace ttk = tk::ttk;

// The captions an Arabic Windows gives the buttons of its message boxes.
const std::map<std::string, std::string, std::less<>> CAPTIONS = {
    {"ok", "موافق"},  {"cancel", "إلغاء الأمر"}, {"yes", "نعم"},   {"no", "لا"},
    {"retry", "إعادة المحاولة"}, {"abort", "إحباط"}, {"ignore", "تجاهل"},
};

// The order matters twice: the first name is the default when no -default is given, and its button
// is packed rightmost. Each name needs an entry in CAPTIONS, where at() throws on a missing key.
const std::map<std::string, std::vector<std::string>, std::less<>> BUTTONS = {
    {"ok", {"ok"}},
    {"okcancel", {"ok", "cancel"}},
    {"yesno", {"yes", "no"}},
    {"yesnocancel", {"yes", "no", "cancel"}},
    {"retrycancel", {"retry", "cancel"}},
    {"abortretryignore", {"abort", "retry", "ignore"}},
};

const std::map<std::string, std::string, std::less<>> ICONS = {
    {"error", "::tk::icons::error"},
    {"info", "::tk::icons::information"},
    {"question", "::tk::icons::question"},
    {"warning", "::tk::icons::warning"},
};

constexpr int MESSAGE_WRAP = 380;

std::string option(const Options& options, std::string_view name, const std::string& fallback)
{
    for (const Option& o : options)
        if (o.name == name)
            return o.value.str();
    return fallback;
}

// What Escape and the window's close button answer: "cancel" or "no" where the box has
// one, "ok" for a lone "ok"; "" (nothing happens) for a box that has none of them.
std::string escape_answer(const std::vector<std::string>& buttons)
{
    // The order of this list decides: yes/no/cancel answers "cancel", yes/no answers "no", and
    // abort/retry/ignore matches nothing.
    for (const char* answer : {"cancel", "no", "ok"})
        if (std::find(buttons.begin(), buttons.end(), answer) != buttons.end())
            return answer;
    return "";
}

void place_over(Toplevel& box, const std::string& owner)
{
    Interp& interp = box.interp();
    // The requested size of a new box is known only once Tk has run its pending layout, so this
    // comes before the measurements.
    tk::update_idletasks(interp);
    const auto number = [&](const char* what, const std::string& window) {
        return tk::winfo_pixels_of(interp, what, window);
    };
    // Over its window, or in the middle of the screen when that window is not shown.
    const bool shown = tk::winfo_viewable(interp, owner);
    const int left = shown ? number("rootx", owner) : 0;
    const int top = shown ? number("rooty", owner) : 0;
    const int width = number(shown ? "width" : "screenwidth", owner);
    const int height = number(shown ? "height" : "screenheight", owner);
    const int x = left + (width - number("reqwidth", box.path())) / 2;
    // A third of the spare height goes above the box, so it sits higher than the centre: an owner
    // at y 100 and 900 high with a box of 300 gives 100 + 600 / 3 = 300.
    const int y = top + (height - number("reqheight", box.path())) / 3;
    std::string position = "+";
    position.append(std::to_string(std::max(0, x))).append("+").append(std::to_string(std::max(0, y)));
    tk::wm_geometry(interp, box.path(), position);
}

// A new box of the program's own over the window of `widget`, withdrawn until shown.
Toplevel& new_box(Widget& widget, const std::string& title, const std::string& owner)
{
    Interp& interp = widget.interp();
    Toplevel& box = widget.root().add<Toplevel>();
    tk::wm_withdraw(interp, box.path());
    tk::wm_title(interp, box.path(), title);
    tk::wm_resizable(interp, box.path(), false, false);
    // Tk keeps a transient window hidden while its master is withdrawn, so a box whose owner is
    // not shown stays independent; otherwise nobody could answer it.
    if (tk::winfo_viewable(interp, owner))
        tk::wm_transient(interp, box.path(), owner);
    return box;
}

// Shows `box` over `owner` with `focused` taking the keys, and waits until it is gone;
// the focus then goes back where it was.
void show_modal(Toplevel& box, const std::string& owner, Widget& focused)
{
    Interp& interp = box.interp();
    // Read before the box takes the focus, and kept as a path because that widget may be destroyed
    // while the box is open.
    const std::string focus_before = tk::focus_get(interp);
    place_over(box, owner);
    tk::wm_deiconify(interp, box.path());
    tk::focus_force(interp, focused.path());
    try {
        // Tk refuses a grab on a window that is not yet viewable, hence the wait first.
        tk::wait_visibility(interp, box.path());
        tk::grab_set(interp, box.path());
    } catch (const Error&) {
        // Another application holds the pointer: the box still waits for its answer.
    }
    // Runs the event loop until the box is destroyed. After it `box` and `focused` must not be
    // touched; only the interpreter and the saved path are used.
    tk::wait_window(interp, box.path());
    if (!focus_before.empty() && tk::winfo_exists(interp, focus_before))
        tk::focus_set(interp, focus_before);
}

}  // namespace

std::string own_message_box(Widget& widget, const Options& options)
{
    Interp& interp = widget.interp();
    const auto kind = BUTTONS.find(option(options, "-type", "ok"));
    // An unknown -type falls back to a lone "ok", so `buttons` is not empty and front() below is
    // valid.
    const std::vector<std::string>& buttons = kind == BUTTONS.end() ? BUTTONS.at("ok") : kind->second;
    const std::string default_answer = option(options, "-default", buttons.front());
    const std::string parent = option(options, "-parent", "");
    const std::string owner = tk::winfo_toplevel(interp, parent.empty() ? widget.path() : parent);
    Toplevel& box = new_box(widget, option(options, "-title", ""), owner);

    auto answer = std::make_shared<std::string>();
    const auto finish = [&box, answer](const std::string& given) {
        if (given.empty())
            return;
        *answer = given;
        // The answer is stored first, because destroying the box ends the wait in show_modal.
        box.destroy();
    };

    ttk::Frame& body = box.add<ttk::Frame>({{"-padding", "20 18 20 14"}});
    body.pack({{"-fill", "both"}, {"-expand", 1}});
    ttk::Frame& top = body.add<ttk::Frame>();
    top.pack({{"-fill", "x"}});
    const auto icon = ICONS.find(option(options, "-icon", "info"));
    // Tk raises an error for an image name it does not know, so the icon is shown only if `image
    // names` lists it; lsearch gives -1 when it does not.
    if (icon != ICONS.end() && interp.call({"lsearch", "-exact", interp.call({"image", "names"}), icon->second}) != "-1")
        top.add<ttk::Label>({{"-image", icon->second}}).pack({{"-side", "right"}, {"-anchor", "n"}, {"-padx", "14 0"}});
    top.add<ttk::Label>({{"-text", option(options, "-message", "")},
                         {"-wraplength", MESSAGE_WRAP},
                         {"-justify", "right"},
                         {"-anchor", "e"}})
        .pack({{"-side", "right"}, {"-fill", "x"}, {"-expand", 1}});

    ttk::Frame& row = body.add<ttk::Frame>();
    // The row keeps to the left edge while its buttons are packed from the right: yes/no/cancel
    // reads "yes", "no", "cancel" from right to left.
    row.pack({{"-anchor", "w"}, {"-pady", "18 0"}});
    std::map<std::string, std::string> answer_of;
    Widget* default_button = nullptr;
    for (const std::string& given : buttons) {
        ttk::Button& button = row.add<ttk::Button>({{"-text", CAPTIONS.at(given)}});
        button.configure({{"-command", button.command([finish, given] { finish(given); })},
                          {"-default", given == default_answer ? "active" : "normal"}});
        button.pack({{"-side", "right"}, {"-padx", 4}});
        answer_of[button.path()] = given;
        // The first button is taken provisionally and replaced by the one that matches: with
        // yes/no/cancel and -default no, first "yes", then "no". The pointer is therefore set when
        // show_modal dereferences it.
        if (given == default_answer || !default_button)
            default_button = &button;
    }

    const std::string on_escape = escape_answer(buttons);
    box.bind("<Escape>", [finish, on_escape](const Event&) { finish(on_escape); });
    box.bind("<Return>", [&interp, finish, answer_of, default_answer](const Event&) {
        // Enter presses the button that has the focus; with the focus elsewhere it gives the
        // default answer.
        const auto focused = answer_of.find(tk::focus_get(interp));
        finish(focused == answer_of.end() ? default_answer : focused->second);
    });
    box.bind("<KP_Enter>", [&interp](const Event& e) { tk::event_generate(interp, e.widget, "<Return>"); });
    tk::wm_protocol(interp, box.path(), "WM_DELETE_WINDOW", box.command([finish, on_escape] { finish(on_escape); }));

    show_modal(box, owner, *default_button);
    // Still empty if the box was destroyed without `finish`, for example together with its parent;
    // that counts as Escape.
    return answer->empty() ? on_escape : *answer;
}

std::optional<std::string> ask_password(Widget& widget, const std::string& title, const std::string& message,
                                        const std::string& warning)
{
    Interp& interp = widget.interp();
    const std::string owner = tk::winfo_toplevel(interp, widget.path());
    Toplevel& box = new_box(widget, title, owner);
    // Two layers: no value means cancelled, while an accepted empty entry gives an empty string.
    auto answer = std::make_shared<std::optional<std::string>>();

    ttk::Frame& body = box.add<ttk::Frame>({{"-padding", "20 18 20 14"}});
    body.pack({{"-fill", "both"}, {"-expand", 1}});
    if (!warning.empty())
        body.add<ttk::Label>({{"-text", warning}, {"-foreground", std::string(theme::BAD)}, {"-wraplength", MESSAGE_WRAP},
                              {"-justify", "right"}})
            .pack({{"-anchor", "e"}, {"-pady", "0 8"}});
    body.add<ttk::Label>({{"-text", message}, {"-wraplength", MESSAGE_WRAP}, {"-justify", "right"}})
        .pack({{"-anchor", "e"}});
    ttk::Entry& entry = body.add<ttk::Entry>({{"-show", "•"}, {"-width", 32}});
    entry.pack({{"-fill", "x"}, {"-pady", "10 0"}});

    // The password leaves the entry as it is taken: nothing of it stays in the widget.
    const auto finish = [&box, &entry, answer](bool accepted) {
        if (accepted)
            *answer = entry.call({"get"});
        // Runs on cancel too, and has to come before destroy(), after which the entry no longer
        // exists.
        entry.call({"delete", 0, "end"});
        box.destroy();
    };
    ttk::Frame& row = body.add<ttk::Frame>();
    row.pack({{"-anchor", "w"}, {"-pady", "18 0"}});
    ttk::Button& ok = row.add<ttk::Button>({{"-text", CAPTIONS.at("ok")}, {"-default", "active"}});
    ok.configure({{"-command", ok.command([finish] { finish(true); })}});
    ok.pack({{"-side", "right"}, {"-padx", 4}});
    ttk::Button& cancel = row.add<ttk::Button>({{"-text", "إلغاء"}});
    cancel.configure({{"-command", cancel.command([finish] { finish(false); })}});
    cancel.pack({{"-side", "right"}, {"-padx", 4}});

    const std::string cancel_path = cancel.path();
    // Enter accepts from the entry and from the OK button, but cancels while the cancel button has
    // the focus.
    box.bind("<Return>", [&interp, finish, cancel_path](const Event&) { finish(tk::focus_get(interp) != cancel_path); });
    box.bind("<KP_Enter>", [&interp](const Event& e) { tk::event_generate(interp, e.widget, "<Return>"); });
    box.bind("<Escape>", [finish](const Event&) { finish(false); });
    tk::wm_protocol(interp, box.path(), "WM_DELETE_WINDOW", box.command([finish] { finish(false); }));
    show_modal(box, owner, entry);
    return *answer;
}

void use_own_message_box()
{
    tk::hooks().message_box = own_message_box;
}

}  // namespace common
