#include "helpers/window/numbers.hpp"

#include "helpers/numbers.hpp"

namespace helpers {

double num(const tk::StringVar& var, double fallback)
{
    try {
        return typed_number(var.get(), fallback);
    } catch (...) {
        return fallback;
    }
}

}  // namespace helpers
