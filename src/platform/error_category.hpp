#pragma once
// The program's own kinds of error, each an enum with its words: one error category per
// enum, so that its codes compare and print as the system's do.

#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace platform {

template <class Enum, std::size_t N>
class TableCategory : public std::error_category {
public:
    constexpr TableCategory(const char* name, const std::pair<Enum, std::string_view> (&words)[N])
        : name_(name), words_(words)
    {
    }
    const char* name() const noexcept override { return name_; }
    std::string message(int value) const override
    {
        for (const auto& [error, text] : words_)
            if (static_cast<int>(error) == value)
                return std::string(text);
        return std::string(name_) + " error " + std::to_string(value);
    }

private:
    const char* name_;
    const std::pair<Enum, std::string_view> (&words_)[N];
};

}  // namespace platform
