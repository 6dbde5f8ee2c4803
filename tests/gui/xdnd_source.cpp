/*
 * Plays the source side of an XDND drop from a thread with its own X connection. It announces the
 * file list, sends one position, waits for the target's status, then drops and serves the
 * selection until the target reports that it has finished or five seconds have passed. The results
 * are plain members; done_ is stored after them, so a reader that has seen done() return true may
 * read them. The destructor joins the thread and so waits for the run to end.
 */
#include "gui/xdnd_source.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace test {
namespace {

constexpr long VERSION = 5;

void send(Display* display, Window to, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = to;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    const long data[5] = {l0, l1, l2, l3, l4};
    for (int i = 0; i < 5; ++i)
        event.xclient.data.l[i] = data[i];
    XSendEvent(display, to, False, NoEventMask, &event);
    XFlush(display);
}

}  // namespace

// thread_ is the last member of the class, so uris_, done_ and the result fields exist before
// run() can touch them. Declaring it earlier would break that.
XdndSource::XdndSource(std::uintptr_t target, int x, int y, std::string uris)
    : uris_(std::move(uris)), thread_([this, target, x, y] { run(target, x, y); })
{
}

XdndSource::~XdndSource()
{
    thread_.join();
}

void XdndSource::run(std::uintptr_t target, int x, int y)
{
    std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(nullptr), XCloseDisplay);
    Display* display = connection.get();
    if (!display) {
        error = "no display";
        done_ = true;
        return;
    }
    const auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    const Atom enter = atom("XdndEnter"), position = atom("XdndPosition"), status = atom("XdndStatus"),
               drop = atom("XdndDrop"), finished_atom = atom("XdndFinished"), selection = atom("XdndSelection"),
               copy = atom("XdndActionCopy"), uri_list = atom("text/uri-list");
    const Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Owning the selection is what makes the X server send the target's request for the files to
    // this window.
    XSetSelectionOwner(display, selection, source, CurrentTime);

    // The protocol version sits in the top byte: 5 << 24 is 0x05000000. Bit 0 stays clear because
    // no more than three types are offered, so they fit in the message itself.
    send(display, target, enter, static_cast<long>(source), VERSION << 24, static_cast<long>(uri_list), 0, 0);
    // The root position is packed with x in the upper 16 bits: 300, 200 becomes 300 * 65536 + 200
    // = 19661000.
    send(display, target, position, static_cast<long>(source), 0, (static_cast<long>(x) << 16) | y, CurrentTime,
         static_cast<long>(copy));
    bool dropped = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!finished && std::chrono::steady_clock::now() < end) {
        // XNextEvent blocks when the queue is empty, which would hold the loop past its deadline,
        // so the queue is polled every 10 ms.
        if (!XPending(display)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        // A target may send several status messages; dropped keeps a later one from causing a
        // second drop.
        if (event.type == ClientMessage && event.xclient.message_type == status && !dropped) {
            accepted = (event.xclient.data.l[1] & 1) != 0;
            dropped = true;
            if (!accepted)
                break;
            send(display, target, drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
        } else if (event.type == ClientMessage && event.xclient.message_type == finished_atom) {
            finished = true;
        } else if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            // None tells the requestor that the conversion was refused. It stays for a type other
            // than the URI list.
            reply.xselection.property = None;
            if (request.target == uri_list) {
                data_asked = true;
                XChangeProperty(display, request.requestor, request.property, uri_list, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uris_.data()), static_cast<int>(uris_.size()));
                reply.xselection.property = request.property;
            }
            XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            XFlush(display);
        }
    }
    // A refused drop also leaves the loop with dropped set, so it reports "no XdndFinished";
    // accepted being false tells it apart.
    if (!finished && error.empty())
        error = dropped ? "no XdndFinished" : "no XdndStatus";
    XDestroyWindow(display, source);
    done_ = true;
}

}  // namespace test
