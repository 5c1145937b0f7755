#pragma once
// The one JSON parse for text from disk or from outside (stores, settings, prepared graphics, wire messages): size,
// nesting depth, array length and key count are checked as the text is read, before the tree is built, and a
// duplicate key is refused. A hostile text so costs no more than its size, and an over-deep one can never overflow
// the stack of whoever walks the tree afterwards: it is simply unreadable.

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

struct JsonLimits {
    std::size_t maxBytes = std::size_t(16) << 20;  // the whole text
    std::size_t maxDepth = 16;                     // arrays and objects within each other; the outermost counts 1
    std::size_t maxArrayLength = 65536;            // elements of one array
    std::size_t maxKeys = 4096;                    // keys of one object
    enum class Comments { Refuse, Skip } comments = Comments::Refuse;
};

template <typename Json>
struct JsonRead {
    Json value;
    std::string error;       // empty when `value` holds the document
    bool overLimit = false;  // refused for passing a limit, not for being malformed

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

namespace detail {

// A SAX consumer that builds the tree and stops at the first limit passed.
template <typename Json>
class BoundedJsonBuilder {
public:
    explicit BoundedJsonBuilder(const JsonLimits& limits) : limits_(limits) {}

    Json root;
    std::string error;
    bool overLimit = false;

    bool null() { return value(Json(nullptr)); }
    bool boolean(bool v) { return value(Json(v)); }
    bool number_integer(typename Json::number_integer_t v) { return value(Json(v)); }
    bool number_unsigned(typename Json::number_unsigned_t v) { return value(Json(v)); }
    bool number_float(typename Json::number_float_t v, const typename Json::string_t&) { return value(Json(v)); }
    bool string(typename Json::string_t& v) { return value(Json(std::move(v))); }
    bool binary(typename Json::binary_t&) { return refuse("binary values are not JSON text"); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }
    bool key(typename Json::string_t& k) {
        Json* top = stack_.back();
        if (top->contains(k)) return refuse("duplicate key \"" + k + "\"");
        if (top->size() >= limits_.maxKeys) return pastLimit("more than " + std::to_string(limits_.maxKeys) + " keys");
        pendingKey_ = std::move(k);
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        if (error.empty()) error = "malformed JSON at byte " + std::to_string(position) + ": " + ex.what();
        return false;
    }

private:
    bool refuse(std::string reason) {
        if (error.empty()) error = std::move(reason);
        return false;
    }
    bool pastLimit(std::string reason) {
        if (error.empty()) overLimit = true;
        return refuse(std::move(reason));
    }
    // Places a value in the container being built; answers where it went.
    Json* place(Json v) {
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        Json* top = stack_.back();
        if (top->is_array()) {
            if (top->size() >= limits_.maxArrayLength) {
                pastLimit("an array longer than " + std::to_string(limits_.maxArrayLength));
                return nullptr;
            }
            top->push_back(std::move(v));
            return &top->back();
        }
        Json& slot = (*top)[pendingKey_];
        slot = std::move(v);
        return &slot;
    }
    bool value(Json v) { return place(std::move(v)) != nullptr; }
    bool open(Json container) {
        if (stack_.size() >= limits_.maxDepth) return pastLimit("nested deeper than the limit");
        Json* where = place(std::move(container));
        if (!where) return false;
        stack_.push_back(where);
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    const JsonLimits& limits_;
    std::vector<Json*> stack_;
    typename Json::string_t pendingKey_;
};

}  // namespace detail

// Never throws: a text that is malformed or passes a limit answers the reason.
template <typename Json = nlohmann::json>
JsonRead<Json> parseBoundedJson(std::string_view text, const JsonLimits& limits = {}) {
    JsonRead<Json> out;
    if (text.size() > limits.maxBytes) {
        out.error = "a text of " + std::to_string(text.size()) + " bytes, more than " + std::to_string(limits.maxBytes);
        out.overLimit = true;
        return out;
    }
    detail::BoundedJsonBuilder<Json> builder(limits);
    bool passed = false;
    try {
        passed = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json,
                                 /*strict=*/true, limits.comments == JsonLimits::Comments::Skip);
    } catch (const std::exception& e) {
        if (builder.error.empty()) builder.error = std::string("malformed JSON: ") + e.what();
        passed = false;
    }
    if (!passed) {
        out.error = builder.error.empty() ? "malformed JSON" : std::move(builder.error);
        out.overLimit = builder.overLimit;
        return out;
    }
    out.value = std::move(builder.root);
    return out;
}

}  // namespace platform
