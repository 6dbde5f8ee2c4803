#include "tk/shown_field.hpp"

#include <algorithm>

#include "platform/text/utf32_text.hpp"
#include "tk/window_commands.hpp"

namespace tk {
namespace {

// X11 modifier bits of an event's state.
constexpr int SHIFT = 1, CONTROL = 4, ALT = 8;

// The shown character that draws each written one; -1 for the first letter of a
// lam-alef ligature, which the shown character of its second letter draws.
std::vector<int> shown_of(const platform::ShownLine& line)
{
    std::vector<int> shown(line.length, -1);
    for (size_t v = 0; v < line.logical_of.size(); ++v)
        if (const int k = line.logical_of[v]; k >= 0 && static_cast<size_t>(k) < line.length)
            shown[static_cast<size_t>(k)] = static_cast<int>(v);
    return shown;
}

// The written characters [begin, end) that the shown character of written character `k`
// draws: the letters without a shown character of their own before it (the lam of a
// ligature), and those at the very end of the text after it.
std::pair<size_t, size_t> drawn_span(const std::vector<int>& shown, size_t k)
{
    size_t begin = k;
    while (begin > 0 && shown[begin - 1] < 0)
        --begin;
    size_t end = k + 1;
    while (end < shown.size() && shown[end] < 0)
        ++end;
    return {begin, end == shown.size() ? end : k + 1};
}

// The cursor's place among the shown characters for the cursor before written
// character `caret`: at the side of the shown character where its letters begin to be
// read, or where they end when the cursor stands inside them or after the last one.
size_t shown_caret(const platform::ShownLine& line, size_t caret)
{
    const std::vector<int> shown = shown_of(line);
    size_t k = caret;
    while (k < line.length && shown[k] < 0)
        ++k;
    if (k < line.length) {
        const auto v = static_cast<size_t>(shown[k]);
        const bool at_begin = drawn_span(shown, k).first == caret;
        return v + (line.right_to_left[k] == at_begin ? 1 : 0);
    }
    for (k = std::min(caret, line.length); k-- > 0;)
        if (shown[k] >= 0)
            return static_cast<size_t>(shown[k]) + (line.right_to_left[k] ? 0 : 1);
    return 0;
}

// The written cursor for shown place `place` (between shown characters place-1 and place).
size_t written_caret(const platform::ShownLine& line, size_t place)
{
    const std::vector<int> shown = shown_of(line);
    const size_t count = line.logical_of.size();
    const auto written = [&](size_t v, bool right_side) -> size_t {
        const int k = line.logical_of[v];
        if (k < 0)
            return line.length;
        const auto [begin, end] = drawn_span(shown, static_cast<size_t>(k));
        // The right side of a right-to-left character is where it begins.
        return right_side == line.right_to_left[static_cast<size_t>(k)] ? begin : end;
    };
    if (place > 0 && place <= count)
        return written(place - 1, true);
    if (place < count)
        return written(place, false);
    return line.length;
}

bool printable(const std::u32string& typed)
{
    return !typed.empty() && std::all_of(typed.begin(), typed.end(), [](char32_t c) { return c >= 0x20 && c != 0x7F; });
}

}  // namespace

ShownField::ShownField(Widget& entry, std::string variable)
    : entry_(entry), variable_(std::move(variable)), shown_("::quillnest_shown_field(" + entry.path() + ")")
{
    Interp& interp = entry_.interp();
    const std::string& handler = entry_.command([this](const std::vector<std::string>& words) { return on_event(words); });
    // The trace outlives the field on the program's variable, so it asks for the field first.
    interp.call({"trace", "add", "variable", variable_, "write",
                 List{{"apply", "{field handler args} {if {[winfo exists $field]} {$handler written}}", entry_.path(),
                       handler}}});
    interp.call({"bind", entry_.path(), "<Destroy>", "+unset -nocomplain " + shown_});
    // Tk's own entry bindings would edit the drawn text: the field answers keys and clicks
    // itself in a tag of its own instead. Copy, cut and paste come as virtual events, which
    // a tag that also takes every key would never see, so they go on the field's own tag.
    const std::string keys = handler + "_keys";
    interp.call({"bindtags", entry_.path(), List{{entry_.path(), keys, interp.call({"winfo", "toplevel", entry_.path()}), "all"}}});
    const std::string path = entry_.path();
    for (const auto& [sequence, words] : std::vector<std::pair<std::string, std::string>>{
             {"<<Copy>>", "copy"}, {"<<Cut>>", "cut"}, {"<<Paste>>", "paste"}, {"<<SelectAll>>", "all"},
             {"<<TraverseIn>>", "all"}})
        interp.call({"bind", path, sequence, "+if {[" + handler + " " + words + "]} break"});
    for (const auto& [sequence, words] : std::vector<std::pair<std::string, std::string>>{
             {"<KeyPress>", "key %K %A %s"}, {"<Button-1>", "press %x"}, {"<Shift-Button-1>", "extend %x"},
             {"<B1-Motion>", "extend %x"}, {"<Double-Button-1>", "word %x"}, {"<Triple-Button-1>", "all"}})
        interp.call({"bind", keys, sequence, "if {[" + handler + " " + words + "]} break"});
    entry_.configure({{"-textvariable", shown_}, {"-exportselection", 0}});
    caret_ = anchor_ = platform::length(text());
    show();
}

std::string ShownField::on_event(const std::vector<std::string>& words)
{
    if (words.empty() || !entry_.exists())
        return "0";
    const std::string& what = words[0];
    if (what == "written") {
        if (!writing_) {  // the program's own write: the cursor goes to the end
            caret_ = anchor_ = platform::length(text());
        }
        show();
        return "1";
    }
    if (what == "key" && words.size() == 4)
        return key(words[1], words[2], std::atoi(words[3].c_str())) ? "1" : "0";
    if (what == "press" && words.size() == 2) {
        if (entry_.call({"instate", "!disabled"}) == "1")
            entry_.interp().call({"focus", entry_.path()});
        move_to(from_x(words[1]), false);
    } else if (what == "extend" && words.size() == 2) {
        move_to(from_x(words[1]), true);
    } else if (what == "word" && words.size() == 2) {
        select_word(from_x(words[1]));
    } else if (what == "all") {
        select_all();
    } else if (what == "copy" || what == "cut") {
        copy_selection(what == "cut");
    } else if (what == "paste") {
        std::string pasted;
        try {
            pasted = entry_.interp().call({"clipboard", "get", "-displayof", entry_.path()});
        } catch (const Error&) {
            return "1";  // nothing on the clipboard
        }
        type(pasted);
    }
    return "1";
}

bool ShownField::key(const std::string& keysym, const std::string& typed, int state)
{
    const bool extend = state & SHIFT;
    if (keysym == "Left" || keysym == "KP_Left")
        move_visually(-1, extend);
    else if (keysym == "Right" || keysym == "KP_Right")
        move_visually(1, extend);
    else if (keysym == "Home" || keysym == "KP_Home")
        move_to(0, extend);
    else if (keysym == "End" || keysym == "KP_End")
        move_to(line_.length, extend);
    else if (keysym == "BackSpace")
        caret_ != anchor_ ? erase(std::min(caret_, anchor_), std::max(caret_, anchor_))
                          : erase(caret_ > 0 ? caret_ - 1 : 0, caret_);
    else if (keysym == "Delete")
        caret_ != anchor_ ? erase(std::min(caret_, anchor_), std::max(caret_, anchor_))
                          : erase(caret_, std::min(caret_ + 1, line_.length));
    else if (!(state & (CONTROL | ALT)) && printable(platform::to_u32(typed)))
        type(typed);
    else
        return false;  // Tab, Enter, Escape and the like go on to the window's bindings
    return true;
}

std::string ShownField::text() const
{
    Interp& interp = entry_.interp();
    return interp.call({"info", "exists", variable_}) == "1" ? interp.call({"set", variable_}) : "";
}

void ShownField::write(const std::string& text)
{
    // The variable's trace runs inside `set`: it must know the write is the field's own.
    struct Writing {
        bool& flag;
        explicit Writing(bool& f) : flag(f) { flag = true; }
        ~Writing() { flag = false; }
    } writing{writing_};
    entry_.interp().call({"set", variable_, text});
}

void ShownField::type(const std::string& typed)
{
    if (!editable())
        return;
    std::u32string written = platform::to_u32(text());
    const size_t from = std::min({caret_, anchor_, written.size()});
    const size_t to = std::min(std::max(caret_, anchor_), written.size());
    const std::u32string inserted = platform::to_u32(typed);
    written.replace(from, to - from, inserted);
    caret_ = anchor_ = from + inserted.size();
    write(platform::to_utf8(written));
}

void ShownField::erase(size_t from, size_t to)
{
    if (!editable() || from >= to)
        return;
    std::u32string written = platform::to_u32(text());
    written.erase(from, to - from);
    caret_ = anchor_ = from;
    write(platform::to_utf8(written));
}

void ShownField::move_to(size_t caret, bool extend)
{
    caret_ = std::min(caret, line_.length);
    if (!extend)
        anchor_ = caret_;
    show();
}

void ShownField::move_visually(int step, bool extend)
{
    // Next shown place whose written cursor differs: where runs of both directions meet,
    // two shown places stand for one written one.
    const auto count = static_cast<long>(line_.logical_of.size());
    long place = static_cast<long>(shown_caret(line_, caret_));
    size_t caret = caret_;
    while (caret == caret_) {
        place += step;
        if (place < 0 || place > count)
            break;
        caret = written_caret(line_, static_cast<size_t>(place));
    }
    if (caret == caret_ && !extend && caret_ != anchor_)
        anchor_ = caret_;  // an arrow at the edge still ends the selection
    move_to(caret, extend);
}

void ShownField::select_word(size_t at)
{
    const std::u32string written = platform::to_u32(text());
    at = std::min(at, written.size());
    size_t begin = at, end = at;
    while (begin > 0 && !platform::is_white_space(written[begin - 1]))
        --begin;
    while (end < written.size() && !platform::is_white_space(written[end]))
        ++end;
    anchor_ = begin;
    caret_ = end;
    show();
}

void ShownField::select_all()
{
    anchor_ = 0;
    caret_ = line_.length;
    show();
}

bool ShownField::editable() const
{
    return entry_.call({"instate", "!disabled !readonly"}) == "1";
}

void ShownField::copy_selection(bool cut)
{
    if (caret_ == anchor_)
        return;
    const std::u32string written = platform::to_u32(text());
    const size_t from = std::min({caret_, anchor_, written.size()});
    const size_t to = std::min(std::max(caret_, anchor_), written.size());
    Interp& interp = entry_.interp();
    clipboard_set(interp, entry_.path(), platform::to_utf8(written.substr(from, to - from)));
    if (cut)
        erase(from, to);
}

size_t ShownField::from_x(const std::string& x) const
{
    const std::string place = entry_.call({"index", "@" + x});
    return written_caret(line_, static_cast<size_t>(std::max(0, std::atoi(place.c_str()))));
}

void ShownField::show()
{
    line_ = platform::shown_line(text());
    caret_ = std::min(caret_, line_.length);
    anchor_ = std::min(anchor_, line_.length);
    Interp& interp = entry_.interp();
    interp.call({"set", shown_, line_.text});
    entry_.call({"icursor", static_cast<long long>(shown_caret(line_, caret_))});
    // The written selection drawn as the one span of shown characters that holds it.
    const size_t from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
    long first = -1, last = -1;
    for (size_t v = 0; v < line_.logical_of.size(); ++v) {
        const int k = line_.logical_of[v];
        if (k >= 0 && static_cast<size_t>(k) >= from && static_cast<size_t>(k) < to) {
            first = first < 0 ? static_cast<long>(v) : first;
            last = static_cast<long>(v);
        }
    }
    if (first >= 0)
        entry_.call({"selection", "range", static_cast<long long>(first), static_cast<long long>(last + 1)});
    else
        entry_.call({"selection", "clear"});
    interp.call({"ttk::entry::See", entry_.path(), "insert"});
}

}  // namespace tk
