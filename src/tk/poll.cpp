#include "tk/poll.hpp"

#include <utility>

namespace tk {

void poll_until(Widget& widget, int first_ms, int every_ms, int most_repolls, std::function<bool()> ready)
{
    // The timer only fires while `widget` exists, so holding it by reference is safe.
    widget.after(first_ms, [&widget, every_ms, most_repolls, ready = std::move(ready)] {
        if (ready() || most_repolls == 0)
            return;
        poll_until(widget, every_ms, every_ms, most_repolls < 0 ? -1 : most_repolls - 1, ready);
    });
}

}  // namespace tk
