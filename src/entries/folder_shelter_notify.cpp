// The daily run's desktop notification, in a part of its own: the run loads it only when
// something went wrong, so a clean run maps none of the desktop's libraries.

#include "platform/loadable.hpp"
#include "platform/notify/notify.hpp"

PLATFORM_PART_EXPORT int quillnest_notify(const char* title, const char* body)
{
    try {
        return platform::notify(title, body) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
