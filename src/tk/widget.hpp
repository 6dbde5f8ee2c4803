#pragma once
// The widget layer: one C++ object per Tk widget, owned by its parent object.
// Widgets are made with `parent.add<Kind>(options)`; they go when Tk destroys them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tk/event.hpp"
#include "tk/interp.hpp"
#include "tk/value.hpp"

namespace tk {

class Root;

/// The window-system handle of a window: the display connection (X11) and the window id.
struct NativeWindow {
    void* display = nullptr;
    std::uintptr_t id = 0;
};

class Widget {
protected:
    /// Only `add` makes widgets, so every widget has an owner.
    class Key {
        friend class Widget;
        friend class Root;
        Key() = default;
    };

public:
    Widget(Key, Widget& parent);
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    /// The Tk command that creates this kind of widget, such as "label" or "ttk::button".
    virtual std::string_view tk_command() const = 0;

    /// Makes a child widget of kind T with `options`; extra arguments go to T's constructor.
    template <class T, class... Args>
    T& add(Options options = {}, Args&&... args)
    {
        auto owned = std::make_unique<T>(Key{}, *this, std::forward<Args>(args)...);
        T& widget = *owned;
        adopt(std::move(owned), std::move(options));
        return widget;
    }

    Widget* parent() const { return parent_; }
    const std::string& path() const { return path_; }
    Interp& interp() const { return interp_; }
    Root& root();

    /// Real colours for this widget and everything inside it.
    bool raw_colors = false;

    /// Runs `path subcommand words...`; gives Tk's result or throws Error.
    std::string call(std::vector<Value> words) const;
    /// `call` with an option list that passes the filter for this widget first.
    std::string call_with_options(std::vector<Value> words, Options options);

    void configure(Options options);
    std::string cget(std::string_view option) const;

    void pack(Options options = {});
    void grid(Options options = {});
    void place(Options options = {});

    /// Binds `sequence` on this widget; `add` keeps the bindings already there. `stop`
    /// keeps the event from the bindings of the widget's class and beyond.
    void bind(std::string_view sequence, std::function<void(const Event&)> fn, bool add = true, bool stop = false);
    /// Runs `fn` once after `ms` milliseconds, unless this widget is gone by then.
    void after(int ms, std::function<void()> fn);
    /// Registers `fn` as a Tcl command that lives as long as this widget; gives its name.
    const std::string& command(CommandFn fn);
    /// A command for a widget option such as -command: runs `fn`, ignores the words.
    const std::string& command(std::function<void()> fn);

    /// Destroys the Tk widget and its children; the C++ objects go at the next idle moment.
    void destroy();
    /// Destroys every child widget.
    void destroy_children();
    /// Keeps `thing` (an image, say) alive for as long as this widget lives.
    void keep(std::shared_ptr<void> thing) { kept_.push_back(std::move(thing)); }
    /// True while the Tk widget exists.
    bool exists() const;
    /// Holds true while this object lives: closures that may outlive it check it first.
    std::weak_ptr<const bool> alive_token() const { return alive_; }
    NativeWindow native_window() const;

    const std::vector<std::unique_ptr<Widget>>& children() const { return children_; }

protected:
    /// The root window's own construction.
    Widget(Key, Interp& interp);
    /// Runs once the Tk widget exists; kinds that build parts of their own do it here.
    virtual void built() {}
    /// Registers `fn` for events; gives the binding script, "+" first when `add`.
    std::string event_script(std::function<void(const Event&)> fn, bool add);

private:
    void adopt(std::unique_ptr<Widget> child, Options options);
    void create(Options options);
    void watch_destruction();
    void forget_destroyed();
    void release_command(const std::string& name);

    Interp& interp_;
    Widget* parent_;
    std::string path_;
    std::vector<std::unique_ptr<Widget>> children_;
    std::vector<std::unique_ptr<Command>> commands_;
    std::vector<std::shared_ptr<void>> kept_;
    bool tk_alive_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    void* tk_window_ = nullptr;

    friend class Root;
    friend struct TkEvents;
};

/// Holds the interpreter so that it is made before, and ended after, the root widget.
class InterpHolder {
protected:
    Interp interp_holder_;
};

/// The main window of a window process, with its own Tcl interpreter and Tk.
class Root : private InterpHolder, public Widget {
public:
    /// Starts Tk (throws Error without a display) and runs the root-created hook.
    Root();
    ~Root() override;
    std::string_view tk_command() const override { return "tk"; }

    /// Handles events until the window is closed.
    void mainloop();
    /// Binds `sequence` for every widget of the application.
    void bind_all(std::string_view sequence, std::function<void(const Event&)> fn, bool add = true);
    /// Runs pending events without waiting.
    void update();
    /// Shows the window, above the others and with the keyboard's focus.
    void bring_to_front();

private:
    friend class Widget;
    friend struct TkEvents;
    void bury(std::unique_ptr<Widget> widget);
    void clear_graveyard();

    std::vector<std::unique_ptr<Widget>> graveyard_;
    bool tearing_down_ = false;
    bool clear_scheduled_ = false;
};

}  // namespace tk
