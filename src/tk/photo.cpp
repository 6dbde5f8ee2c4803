/*
 * Ties a Tk photo image to a C++ object: created under a counted name, measured through Tk,
 * deleted with the object.
 */
#include "tk/photo.hpp"

#include <tcl.h>

#include <atomic>

namespace tk {

Photo::Photo(Interp& interp, const std::string& file) : interp_(interp)
{
    static std::atomic<unsigned long long> counter{0};
    name_ = "qn_image" + std::to_string(++counter);
    interp_.call({"image", "create", "photo", name_, "-file", file});
    // Comes after the create: if that throws, the destructor never runs, and no Tcl_Release would
    // match an earlier Tcl_Preserve.
    Tcl_Preserve(interp_.raw());
}

Photo::~Photo()
{
    if (!Tcl_InterpDeleted(interp_.raw())) {
        try {
            interp_.call({"image", "delete", name_});
        } catch (const Error&) {
        }
    }
    Tcl_Release(interp_.raw());
}

int Photo::width() const
{
    return std::stoi(interp_.call({"image", "width", name_}));
}

int Photo::height() const
{
    return std::stoi(interp_.call({"image", "height", name_}));
}

}  // namespace tk
