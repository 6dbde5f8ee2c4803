#pragma once
// Numbers typed into the window's fields.

#include "tk/variable.hpp"

namespace helpers {

/// The number typed into `var` (thousands commas allowed), or `fallback`.
double num(const tk::StringVar& var, double fallback = 0.0);

}  // namespace helpers
