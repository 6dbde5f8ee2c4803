/*
 * Ties the lifetime of each C++ widget object to its Tk window and carries calls, bindings and
 * timers between them. A parent's adopt stores the child, creates the Tk widget, then runs built.
 * When Tk reports the window destroyed, the object moves from its parent's list to the root's
 * graveyard, which an idle call empties, so an object is not freed under a callback still running
 * in it. Callbacks are Tcl commands owned by their widget, and the shared alive flag tells timers
 * whether that widget still exists.
 */
#include "tk/widget.hpp"

#include <tcl.h>
#include <tk.h>

#include <algorithm>
#include <atomic>
#include <charconv>

#include "tk/display_text.hpp"
#include "tk/hooks.hpp"

namespace tk {

Hooks& hooks()
{
    // Built on first use, so hooks can be set during static initialisation in whatever order that
    // runs.
    static Hooks process_hooks;
    return process_hooks;
}

namespace {

// parse_event reads these by position, so the two must change together. The leading space parts
// them from the command name.
const char* const EVENT_FIELDS = " %W %x %y %X %Y %D %K %w %h";

std::string child_path(const std::string& parent)
{
    // A running counter: a name is never given twice, so no stale reference meets a new widget.
    static std::atomic<unsigned long long> counter{0};
    const std::string name = std::string("w").append(std::to_string(++counter));
    return parent == "." ? "." + name : parent + "." + name;
}

int number(const std::string& text)
{
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

Event parse_event(const std::vector<std::string>& a)
{
    Event e;
    if (a.size() < 9)
        return e;
    e.widget = a[0];
    e.x = number(a[1]);
    e.y = number(a[2]);
    e.x_root = number(a[3]);
    e.y_root = number(a[4]);
    e.delta = number(a[5]);
    e.keysym = a[6];
    e.width = number(a[7]);
    e.height = number(a[8]);
    return e;
}

}  // namespace

struct TkEvents {
    static void on_structure(ClientData data, XEvent* event)
    {
        if (event->type == DestroyNotify)
            static_cast<Widget*>(data)->forget_destroyed();
    }

    static void on_idle(ClientData data) { static_cast<Root*>(data)->clear_graveyard(); }
};

// The path is the parent's plus a fresh name: ".w1" under the root, then perhaps ".w1.w2" inside
// it.
Widget::Widget(Key, Widget& parent)
    : interp_(parent.interp_), parent_(&parent), path_(child_path(parent.path_))
{
}

Widget::Widget(Key, Interp& interp) : interp_(interp), parent_(nullptr), path_(".") {}

Widget::~Widget()
{
    *alive_ = false;
    // The alive flag is already down, so a closure that checks it while these are torn down leaves
    // this object alone. Children go first, while this widget's commands and kept objects still
    // exist.
    children_.clear();
    commands_.clear();
    kept_.clear();
    // The handler holds a bare pointer to this object. After DestroyNotify the window is gone and
    // its handlers with it, so tk_alive_ guards the call.
    if (tk_alive_ && tk_window_)
        Tk_DeleteEventHandler(static_cast<Tk_Window>(tk_window_), StructureNotifyMask,
                              TkEvents::on_structure, this);
}

Root& Widget::root()
{
    Widget* w = this;
    while (w->parent_)
        w = w->parent_;
    // Only the root is built without a parent, which makes the cast valid.
    return static_cast<Root&>(*w);
}

void Widget::adopt(std::unique_ptr<Widget> child, Options options)
{
    // Stored before creation because forget_destroyed looks for the widget in its parent's list.
    Widget& widget = *child;
    children_.push_back(std::move(child));
    try {
        widget.create(std::move(options));
        widget.built();
    } catch (...) {
        if (widget.tk_alive_) {
            try {
                widget.destroy();
            } catch (const Error&) {
            }
        }
        // destroy may already have moved the widget to the graveyard, so it is searched for again.
        // The reference stays valid, since the graveyard is emptied only later.
        auto it = std::find_if(children_.begin(), children_.end(),
                               [&](const auto& c) { return c.get() == &widget; });
        if (it != children_.end())
            children_.erase(it);
        throw;
    }
}

void Widget::create(Options options)
{
    Hooks& h = hooks();
    // The hook sees the options before call_with_options converts and filters them. parent_ is set
    // here because the root does not pass through create.
    if (h.before_create)
        h.before_create(*parent_, tk_command(), options);
    call_with_options({std::string(tk_command()), path_}, std::move(options));
    tk_alive_ = true;
    watch_destruction();
    if (h.after_create)
        h.after_create(*this);
}

void Widget::watch_destruction()
{
    Tk_Window window = Tk_NameToWindow(interp_.raw(), path_.c_str(), Tk_MainWindow(interp_.raw()));
    tk_window_ = window;
    if (window)
        Tk_CreateEventHandler(window, StructureNotifyMask, TkEvents::on_structure, this);
}

void Widget::forget_destroyed()
{
    tk_alive_ = false;
    Root& r = root();
    // The root has no owning list, and during teardown the root's destructor is already freeing
    // the children.
    if (!parent_ || r.tearing_down_)
        return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
    if (it == siblings.end())
        return;
    std::unique_ptr<Widget> self = std::move(*it);
    siblings.erase(it);
    r.bury(std::move(self));
}

std::string Widget::call(std::vector<Value> words) const
{
    words.insert(words.begin(), Value(path_));
    return interp_.call(words);
}

std::string Widget::call_with_options(std::vector<Value> words, Options options)
{
    // Conversion to display form comes before the filter, which therefore sees the converted text.
    show_options(*this, options);
    if (const auto& filter = hooks().filter)
        filter(*this, options);
    return interp_.call(std::move(words), std::move(options));
}

void Widget::configure(Options options)
{
    call_with_options({path_, "configure"}, std::move(options));
}

std::string Widget::cget(std::string_view option) const
{
    return call({"cget", option});
}

void Widget::pack(Options options)
{
    interp_.call({"pack", path_}, std::move(options));
}

void Widget::grid(Options options)
{
    interp_.call({"grid", path_}, std::move(options));
}

void Widget::place(Options options)
{
    interp_.call({"place", path_}, std::move(options));
}

const std::string& Widget::command(CommandFn fn)
{
    // Each Command sits on the heap, so the returned name stays valid as the vector grows, until
    // that command is released.
    commands_.push_back(std::make_unique<Command>(interp_, std::move(fn)));
    return commands_.back()->name();
}

const std::string& Widget::command(std::function<void()> fn)
{
    return command([fn = std::move(fn)](const std::vector<std::string>&) {
        fn();
        return std::string();
    });
}

std::string Widget::event_script(std::function<void(const Event&)> fn, bool add)
{
    const std::string& name = command([fn = std::move(fn)](const std::vector<std::string>& args) {
        fn(parse_event(args));
        return std::string();
    });
    // Tk's bind appends a script that starts with "+" to those already bound, and otherwise
    // replaces them.
    return (add ? "+" : "") + name + EVENT_FIELDS;
}

void Widget::bind(std::string_view sequence, std::function<void(const Event&)> fn, bool add, bool stop)
{
    interp_.call({"bind", path_, sequence, event_script(std::move(fn), add) + (stop ? "; break" : "")});
}

void Widget::after(int ms, std::function<void()> fn)
{
    // A timer's command goes once it has run, so a long poll does not pile up commands.
    auto own_name = std::make_shared<std::string>();
    std::weak_ptr<bool> alive = alive_;
    *own_name = command([this, alive, own_name, fn = std::move(fn)](const std::vector<std::string>&) {
        // The token is tested before tk_alive_, because reading a member through a dangling
        // pointer would be invalid.
        if (std::shared_ptr<bool> still = alive.lock(); !still || !*still || !tk_alive_)
            return std::string();
        // Released even when `fn` throws: the command boundary reports the error, and
        // the timer must not stay behind.
        struct Release {
            Widget* widget;
            std::weak_ptr<bool> alive;
            std::shared_ptr<std::string> name;
            ~Release()
            {
                // Checked once more, as `fn` may itself have ended the widget.
                if (std::shared_ptr<bool> still = alive.lock(); still && *still)
                    widget->release_command(*name);
            }
        } release{this, alive, own_name};
        fn();
        return std::string();
    });
    interp_.call({"after", ms, *own_name});
}

void Widget::release_command(const std::string& name)
{
    auto it = std::find_if(commands_.begin(), commands_.end(),
                           [&](const auto& c) { return c->name() == name; });
    if (it != commands_.end())
        commands_.erase(it);
}

void Widget::destroy()
{
    if (tk_alive_)
        interp_.call({"destroy", path_});
}

void Widget::destroy_children()
{
    // Pointers are copied first because each destroy can take an entry out of children_ through
    // forget_destroyed, which would upset a loop over it.
    std::vector<Widget*> doomed;
    for (const auto& child : children_)
        doomed.push_back(child.get());
    for (Widget* child : doomed)
        child->destroy();
}

bool Widget::exists() const
{
    return tk_alive_;
}

NativeWindow Widget::native_window() const
{
    NativeWindow native;
    native.display = Tk_Display(Tk_MainWindow(interp_.raw()));
    const std::string id = interp_.call({"winfo", "id", path_});
    std::uintptr_t value = 0;
    // Tk may give the id in hexadecimal: "0x2a" skips two characters and reads 2a in base 16,
    // giving 42.
    const bool hex = id.rfind("0x", 0) == 0;
    std::from_chars(id.data() + (hex ? 2 : 0), id.data() + id.size(), value, hex ? 16 : 10);
    native.id = value;
    return native;
}

Root::Root() : Widget(Key{}, interp_holder_)
{
    // The main window comes with the interpreter, so the root does here what create does for other
    // widgets.
    tk_alive_ = true;
    watch_destruction();
    if (const auto& hook = hooks().root_created)
        hook(*this);
}

Root::~Root()
{
    // Set first so that destroy events no longer bury widgets. The pending idle call holds this
    // pointer and must be cancelled, and both lists are emptied while the root's own members still
    // exist.
    tearing_down_ = true;
    if (clear_scheduled_)
        Tcl_CancelIdleCall(TkEvents::on_idle, this);
    graveyard_.clear();
    children_.clear();
}

void Root::mainloop()
{
    while (tk_alive_)
        Tcl_DoOneEvent(TCL_ALL_EVENTS);
}

void Root::update()
{
    while (Tcl_DoOneEvent(TCL_DONT_WAIT)) {
    }
}

void Root::bring_to_front()
{
    interp().call({"wm", "deiconify", path()});
    interp().call({"raise", path()});
    interp().call({"focus", "-force", path()});
}

void Root::bind_all(std::string_view sequence, std::function<void(const Event&)> fn, bool add)
{
    interp().call({"bind", "all", sequence, event_script(std::move(fn), add)});
}

void Root::bury(std::unique_ptr<Widget> widget)
{
    graveyard_.push_back(std::move(widget));
    // One idle call serves all widgets buried before it runs.
    if (!clear_scheduled_) {
        clear_scheduled_ = true;
        Tcl_DoWhenIdle(TkEvents::on_idle, this);
    }
}

void Root::clear_graveyard()
{
    // The flag is reset and the list moved out before anything is freed, so a widget buried by a
    // destructor lands in a fresh list with its own idle call.
    clear_scheduled_ = false;
    std::vector<std::unique_ptr<Widget>> dead = std::move(graveyard_);
    dead.clear();
}

}  // namespace tk
