#pragma once
// The outcome of reading something from outside (a wire message, a configuration file): a value, or the reason it
// was refused. Reading never throws.

#include <optional>
#include <string>
#include <utility>

namespace platform::gsv {

template <typename T>
struct Parsed {
    std::optional<T> value;
    std::string error;  // empty when `value` is set

    static Parsed ok(T v) { return Parsed{std::move(v), {}}; }
    static Parsed fail(std::string reason) { return Parsed{std::nullopt, std::move(reason)}; }

    explicit operator bool() const { return value.has_value(); }
};

}  // namespace platform::gsv
