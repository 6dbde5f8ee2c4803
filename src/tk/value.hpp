#pragma once
// Option values and option lists as the widget layer hands them to Tk.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tk {

/// The Tcl name of an image, passed to Tk as it is and never translated.
struct ImageName {
    std::string name;
};

class Value;

/// A Tcl list, built as a list object so its items reach Tk whatever characters they hold.
struct List {
    std::vector<Value> items;
    bool operator==(const List&) const;
    /// A list of texts.
    static List of(const std::vector<std::string>& texts);
};

/// One option value: text, a whole number, a real number, an image or a list.
class Value {
public:
    Value(const char* text) : v_(std::string(text)) {}
    Value(std::string text) : v_(std::move(text)) {}
    Value(std::string_view text) : v_(std::string(text)) {}
    Value(int number) : v_(static_cast<long long>(number)) {}
    Value(long long number) : v_(number) {}
    Value(double number) : v_(number) {}
    Value(ImageName image) : v_(std::move(image)) {}
    Value(List list) : v_(std::move(list)) {}

    /// The text, or nullptr for numbers and images.
    const std::string* text() const { return std::get_if<std::string>(&v_); }
    /// The value as Tk reads it.
    std::string str() const;

    template <class Visitor>
    decltype(auto) visit(Visitor&& visitor) const
    {
        return std::visit(std::forward<Visitor>(visitor), v_);
    }

    bool operator==(const Value&) const = default;

private:
    std::variant<std::string, long long, double, ImageName, List> v_;
};

inline bool List::operator==(const List& other) const
{
    return items == other.items;
}

inline List List::of(const std::vector<std::string>& texts)
{
    return List{std::vector<Value>(texts.begin(), texts.end())};
}

inline bool operator==(const ImageName& a, const ImageName& b)
{
    return a.name == b.name;
}

/// An option as Tk receives it: the name with its dash, then the value.
struct Option {
    std::string name;
    Value value;
    bool operator==(const Option&) const = default;
};

/// Ordered name/value pairs, in the order the caller gave them.
using Options = std::vector<Option>;

}  // namespace tk
