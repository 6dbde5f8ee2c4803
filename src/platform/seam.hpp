#pragma once
// The one way a test puts its own function behind an operation of the program (a dialog,
// the browser, the title bar): the operation calls through a Seam, tests replace it.

#include <utility>

namespace platform {

/// Holds the function behind a replaceable operation.
template <class Fn>
class Seam {
public:
    explicit Seam(Fn fn) : fn_(fn) {}

    template <class... Args>
    decltype(auto) operator()(Args&&... args) const
    {
        return fn_(std::forward<Args>(args)...);
    }

    /// Puts `fn` behind the operation; gives the function that was there.
    Fn replace(Fn fn) { return std::exchange(fn_, fn); }

private:
    Fn fn_;
};

}  // namespace platform
