#include "tk/interp.hpp"

#include <tcl.h>
#include <tk.h>

#include <atomic>
#include <filesystem>
#include <mutex>

#include "platform/app_paths.hpp"

namespace tk {
namespace {

// Tcl learns where its encodings are from the executable's path; without this call
// text outside ASCII is mangled in some places.
void find_executable_once()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string exe = platform::executable_path();
        Tcl_FindExecutable(exe.c_str());
    });
}

Tcl_Obj* to_obj(const Value& value)
{
    return value.visit([](const auto& v) -> Tcl_Obj* {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, List>) {
            Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
            for (const Value& item : v.items)
                Tcl_ListObjAppendElement(nullptr, list, to_obj(item));
            return list;
        } else if constexpr (std::is_same_v<T, std::string>)
            return Tcl_NewStringObj(v.data(), static_cast<int>(v.size()));
        else if constexpr (std::is_same_v<T, ImageName>)
            return Tcl_NewStringObj(v.name.data(), static_cast<int>(v.name.size()));
        else if constexpr (std::is_same_v<T, double>)
            return Tcl_NewDoubleObj(v);
        else
            return Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(v));
    });
}

struct Registered {
    std::shared_ptr<CommandFn> fn;
};

int run_command(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    // A copy, so the closure outlives its command should the closure delete it.
    std::shared_ptr<CommandFn> fn = static_cast<Registered*>(data)->fn;
    try {
        std::vector<std::string> args;
        args.reserve(static_cast<size_t>(objc > 0 ? objc - 1 : 0));
        for (int i = 1; i < objc; ++i) {
            int length = 0;
            const char* text = Tcl_GetStringFromObj(objv[i], &length);
            args.emplace_back(text, static_cast<size_t>(length));
        }
        const std::string result = (*fn)(args);
        Tcl_SetObjResult(interp, Tcl_NewStringObj(result.data(), static_cast<int>(result.size())));
    } catch (...) {
        Tcl_ResetResult(interp);  // dropped here: no C++ exception ever unwinds through Tcl
    }
    return TCL_OK;
}

void forget_command(ClientData data)
{
    delete static_cast<Registered*>(data);
}

}  // namespace

Interp::Interp()
{
    find_executable_once();
    interp_ = Tcl_CreateInterp();
    // Tk names the windows (WM_CLASS "FolderShelter", "Foldershelter") after argv0: the
    // program's own name lets a desktop match them to the program's desktop entry, where a
    // bare "tk" would match every Tk program.
    const std::string program = std::filesystem::path(platform::executable_path()).stem().string();
    Tcl_SetVar2(interp_, "argv0", nullptr, program.c_str(), TCL_GLOBAL_ONLY);
    if (Tcl_Init(interp_) != TCL_OK || Tk_Init(interp_) != TCL_OK) {
        std::string message = Tcl_GetStringResult(interp_);
        Tcl_DeleteInterp(interp_);
        throw Error(message);
    }
    // Errors that escape an event handler are dropped: no dialog, the window stays usable.
    eval("proc ::bgerror {args} {}");
}

Interp::~Interp()
{
    Tcl_DeleteInterp(interp_);
}

std::string Interp::call(const std::vector<Value>& words)
{
    std::vector<Tcl_Obj*> objs;
    objs.reserve(words.size());
    for (const Value& word : words) {
        Tcl_Obj* obj = to_obj(word);
        Tcl_IncrRefCount(obj);
        objs.push_back(obj);
    }
    const int status = Tcl_EvalObjv(interp_, static_cast<int>(objs.size()), objs.data(), TCL_EVAL_GLOBAL);
    for (Tcl_Obj* obj : objs)
        Tcl_DecrRefCount(obj);
    std::string result = Tcl_GetStringResult(interp_);
    if (status != TCL_OK)
        throw Error(result);
    return result;
}

std::string Interp::call(std::vector<Value> words, Options options)
{
    for (Option& option : options) {
        words.emplace_back(std::move(option.name));
        words.push_back(std::move(option.value));
    }
    return call(words);
}

std::string Interp::eval(const std::string& script)
{
    const int status = Tcl_EvalEx(interp_, script.data(), static_cast<int>(script.size()), TCL_EVAL_GLOBAL);
    std::string result = Tcl_GetStringResult(interp_);
    if (status != TCL_OK)
        throw Error(result);
    return result;
}

std::vector<std::string> Interp::split_list(const std::string& list)
{
    Tcl_Obj* obj = Tcl_NewStringObj(list.data(), static_cast<int>(list.size()));
    Tcl_IncrRefCount(obj);
    int count = 0;
    Tcl_Obj** items = nullptr;
    std::vector<std::string> result;
    const int status = Tcl_ListObjGetElements(interp_, obj, &count, &items);
    for (int i = 0; status == TCL_OK && i < count; ++i)
        result.emplace_back(Tcl_GetString(items[i]));
    Tcl_DecrRefCount(obj);
    if (status != TCL_OK)
        throw Error(Tcl_GetStringResult(interp_));
    return result;
}

Command::Command(Interp& interp, CommandFn fn) : interp_(interp.raw())
{
    static std::atomic<unsigned long long> counter{0};
    name_ = "::qn_cb" + std::to_string(++counter);
    auto* registered = new Registered{std::make_shared<CommandFn>(std::move(fn))};
    token_ = Tcl_CreateObjCommand(interp_, name_.c_str(), run_command, registered, forget_command);
    // Keeps the interpreter's memory until this command is gone, so the check below is safe.
    Tcl_Preserve(interp_);
}

Command::~Command()
{
    if (!Tcl_InterpDeleted(interp_))
        Tcl_DeleteCommandFromToken(interp_, token_);
    Tcl_Release(interp_);
}

}  // namespace tk
