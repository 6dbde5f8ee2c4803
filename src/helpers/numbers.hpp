#pragma once
// Numbers for people: byte sizes, typed amounts and amounts shown.

#include <string>

namespace helpers {

/// 1536 -> "1.5 KB": one decimal, units B to PB.
std::string human(double bytes);
/// The number in typed `text` (thousands commas and spaces around it allowed), or `fallback`.
double typed_number(std::string text, double fallback = 0.0);
/// 1234.5 -> "1,234.5": thousands commas, at most two decimals, no trailing zeros.
std::string money(double amount);

}  // namespace helpers
