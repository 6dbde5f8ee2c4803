/*
 * Ties a global Tcl variable to a C++ object: construction creates it under a counted name,
 * destruction unsets it. Reads and writes go straight to the interpreter, and write callbacks are
 * Tcl traces whose commands the object owns.
 */
#include "tk/variable.hpp"

#include <tcl.h>

#include <atomic>

#include "tk/widget.hpp"

namespace tk {

Variable::Variable(Widget& owner) : interp_(owner.interp())
{
    static std::atomic<unsigned long long> counter{0};
    name_ = "::qn_var" + std::to_string(++counter);
    set_text("");
    // Keeps the interpreter's memory valid until the matching release, so the destructor can still
    // ask whether it was deleted.
    Tcl_Preserve(interp_.raw());
}

Variable::~Variable()
{
    traces_.clear();
    if (!Tcl_InterpDeleted(interp_.raw()))
        Tcl_UnsetVar2(interp_.raw(), name_.c_str(), nullptr, TCL_GLOBAL_ONLY);
    Tcl_Release(interp_.raw());
}

void Variable::on_write(std::function<void()> fn)
{
    // Tcl appends the trace's own arguments; the wrapper ignores them.
    traces_.push_back(std::make_unique<Command>(interp_, [fn = std::move(fn)](const std::vector<std::string>&) {
        fn();
        return std::string();
    }));
    interp_.call({"trace", "add", "variable", name_, "write", traces_.back()->name()});
}

std::string Variable::text() const
{
    const char* value = Tcl_GetVar2(interp_.raw(), name_.c_str(), nullptr, TCL_GLOBAL_ONLY);
    return value ? value : "";
}

void Variable::set_text(std::string_view value)
{
    Tcl_Obj* obj = Tcl_NewStringObj(value.data(), static_cast<int>(value.size()));
    Tcl_SetVar2Ex(interp_.raw(), name_.c_str(), nullptr, obj, TCL_GLOBAL_ONLY);
}

bool BoolVar::get() const
{
    int result = 0;
    Tcl_Obj* obj = Tcl_NewStringObj(text().c_str(), -1);
    Tcl_IncrRefCount(obj);
    // With no interpreter given, text that is not a boolean leaves no error message and reads as
    // false.
    const bool ok = Tcl_GetBooleanFromObj(nullptr, obj, &result) == TCL_OK;
    Tcl_DecrRefCount(obj);
    return ok && result;
}

}  // namespace tk
