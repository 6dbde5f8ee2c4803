#include "tk/dialogs.hpp"

#include "platform/seam.hpp"

namespace tk {
namespace {

std::string tk_dialog(Widget& widget, const std::string& command, const Options& options)
{
    return widget.interp().call({command}, options);
}

platform::Seam<FileDialogFn> current{tk_dialog};

}  // namespace

std::string file_dialog(Widget& widget, const std::string& command, Options options)
{
    return current(widget, command, options);
}

FileDialogFn replace_file_dialog(FileDialogFn fn)
{
    return current.replace(fn);
}

}  // namespace tk
