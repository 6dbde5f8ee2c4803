#pragma once
// Tk variables: global Tcl variables that widgets such as entries and check buttons share.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tk/interp.hpp"

namespace tk {

class Widget;

/// A Tcl variable with a name that is never used twice; unset with this object.
class Variable {
public:
    explicit Variable(Widget& owner);
    ~Variable();
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

    const std::string& name() const { return name_; }
    /// Runs `fn` after every write to the variable, for as long as this object lives.
    void on_write(std::function<void()> fn);

protected:
    std::string text() const;
    void set_text(std::string_view value);

private:
    Interp& interp_;
    std::string name_;
    std::vector<std::unique_ptr<Command>> traces_;
};

class StringVar : public Variable {
public:
    using Variable::Variable;
    std::string get() const { return text(); }
    void set(std::string_view value) { set_text(value); }
};

class BoolVar : public Variable {
public:
    using Variable::Variable;
    /// True for any value Tcl reads as true ("1", "true", "yes", "on").
    bool get() const;
    void set(bool value) { set_text(value ? "1" : "0"); }
};

}  // namespace tk
