#pragma once
// The outcome of reading something from outside (a wire message, a configuration file): a value, or the reason it
// was refused and of which kind. Reading never throws.

#include <optional>
#include <string>
#include <utility>

namespace platform::gsv {

// Why a text was refused: it is not what it should be, or it may well be but holds more than the reader takes (more
// bytes, deeper nesting, longer arrays or more keys than its limits). A peer that sends the second is not following
// the protocol's limits, which a reader may hold against it.
enum class Refusal { Malformed, OverLimits };

template <typename T>
struct Parsed {
    std::optional<T> value;
    std::string error;                     // empty when `value` is set
    Refusal refusal = Refusal::Malformed;  // meaningful only without `value`

    static Parsed ok(T v) { return Parsed{std::move(v), {}, Refusal::Malformed}; }
    static Parsed fail(std::string reason, Refusal why = Refusal::Malformed) {
        return Parsed{std::nullopt, std::move(reason), why};
    }
    // The refusal of a part read on the way, with its reason and its kind.
    template <typename U>
    static Parsed failWith(Parsed<U>&& part) {
        return fail(std::move(part.error), part.refusal);
    }

    explicit operator bool() const { return value.has_value(); }
};

}  // namespace platform::gsv
