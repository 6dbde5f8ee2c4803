#pragma once
// One Tcl interpreter with Tk, and the Tcl commands that carry C++ callbacks.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tk/value.hpp"

struct Tcl_Interp;
struct Tcl_Command_;

namespace tk {

/// An error reported by Tcl or Tk, with Tcl's message.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A Tcl interpreter with Tk loaded. Throws Error when Tk cannot start (no display).
class Interp {
public:
    Interp();
    ~Interp();
    Interp(const Interp&) = delete;
    Interp& operator=(const Interp&) = delete;

    Tcl_Interp* raw() const { return interp_; }

    /// Runs one Tcl command given as its words; gives its result or throws Error.
    std::string call(const std::vector<Value>& words);
    /// `call` with `options` appended to the words as name/value pairs, unchanged.
    std::string call(std::vector<Value> words, Options options);
    /// Runs a Tcl script; gives its result or throws Error.
    std::string eval(const std::string& script);
    /// The items of Tcl list `list`; throws Error when it is no list.
    std::vector<std::string> split_list(const std::string& list);

private:
    Tcl_Interp* interp_;
};

/// What a callback receives: the words after the command name.
using CommandFn = std::function<std::string(const std::vector<std::string>& args)>;

/// A C++ closure registered as a Tcl command under a name that is never used twice.
/// Deleted with this object. An exception thrown by the closure ends at this boundary:
/// it is dropped, and Tcl sees an empty result.
class Command {
public:
    Command(Interp& interp, CommandFn fn);
    ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    const std::string& name() const { return name_; }

private:
    Tcl_Interp* interp_;
    Tcl_Command_* token_;
    std::string name_;
};

}  // namespace tk
