#include "platform/window/file_chooser.hpp"

namespace platform {

// Tk on Windows shows the system's own dialogs, so there is nothing better to offer.
ChooserAnswer choose_with_desktop(const ChooserRequest&)
{
    return {};
}

}  // namespace platform
