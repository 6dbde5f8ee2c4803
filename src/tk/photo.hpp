#pragma once
// A Tk photo image, deleted with this object.

#include <string>

#include "tk/interp.hpp"
#include "tk/value.hpp"

namespace tk {

class Photo {
public:
    /// Loads `file` (PNG or GIF); throws Error when Tk cannot read it.
    Photo(Interp& interp, const std::string& file);
    ~Photo();
    Photo(const Photo&) = delete;
    Photo& operator=(const Photo&) = delete;

    /// The value to give an -image option.
    ImageName image() const { return {name_}; }
    int width() const;
    int height() const;

private:
    Interp& interp_;
    std::string name_;
};

}  // namespace tk
