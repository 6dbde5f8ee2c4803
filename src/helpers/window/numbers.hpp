#pragma once
// Numbers for people: byte sizes, typed amounts and amounts shown.

#include <cstdint>
#include <string>

#include "tk/variable.hpp"

namespace helpers {

/// 1536 -> "1.5 KB": one decimal, units B to PB.
std::string human(double bytes);
/// The number typed into `var` (thousands commas allowed), or `fallback`.
double num(const tk::StringVar& var, double fallback = 0.0);
/// 1234.5 -> "1,234.5": thousands commas, at most two decimals, no trailing zeros.
std::string money(double amount);

}  // namespace helpers
