#pragma once
// Looking on the UI thread, from time to time, whether work elsewhere has ended.

#include <functional>

#include "tk/widget.hpp"

namespace tk {

/// Asks `ready` after `first_ms`, then every `every_ms`, until it answers true: at most
/// `most_repolls` times after the first (without end when negative). Nothing is asked
/// once `widget` is gone.
void poll_until(Widget& widget, int first_ms, int every_ms, int most_repolls, std::function<bool()> ready);

}  // namespace tk
