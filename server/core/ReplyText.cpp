/*
 * Writes an extension reply as wire text by appending to one string. extensionResponseText checks
 * the key count and the command, writes the frame and lets a RecordWriter, which shares the
 * string, add the members as the record visits them. Anything the writer can't put clears its ok
 * flag, and the whole text is then given up, however much was already written.
 */
#include "server/core/ReplyText.h"

#include <charconv>

#include "platform/core/Text.h"
#include "platform/gsv/GsvEnvelope.h"

namespace server::core {

namespace gsv = platform::gsv;

namespace {

// A JSON string as the wire's JSON writer puts it: the two-letter escapes, \u00xx for other control characters,
// everything else as it stands.
void putString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    // Start of the run not yet copied. For a"b the quote at 1 copies a and moves this to 2, and
    // the append after the loop adds b.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
        }
    }
    out.append(text, plain, text.size() - plain);
    out += '"';
}

void putInt(std::string& out, long long value) {
    // The longest long long takes 19 digits and a sign, so 24 characters suffice and the result
    // needs no error check.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// The record's members as [tag, payload] pairs.
class RecordWriter : public gsv::GsvObject::Visitor {
public:
    explicit RecordWriter(std::string& out) : out_(out) {}
    bool ok() const { return ok_; }

    void onBool(const std::string& key, bool value) override {
        if (!member(key)) return;
        out_ += value ? "[\"b\",true]" : "[\"b\",false]";
    }
    void onInt(const std::string& key, std::int32_t value) override {
        if (!member(key)) return;
        out_ += "[\"i\",";
        putInt(out_, value);
        out_ += ']';
    }
    void onText(const std::string& key, const std::string& value) override {
        if (!member(key)) return;
        if (!platform::wellFormedUtf8(value)) {
            ok_ = false;
            return;
        }
        out_ += "[\"s\",";
        putString(out_, value);
        out_ += ']';
    }
    void onOther(const std::string&, gsv::GsvType) override { ok_ = false; }

private:
    // Writes the comma, the key and the colon ahead of each value. Once ok_ is false it returns
    // false, so the remaining members add nothing.
    bool member(const std::string& key) {
        if (!ok_) return false;
        if (!platform::wellFormedUtf8(key)) {
            ok_ = false;
            return false;
        }
        if (!first_) out_ += ',';
        first_ = false;
        putString(out_, key);
        out_ += ':';
        return true;
    }

    std::string& out_;
    bool ok_ = true;
    bool first_ = true;
};

}  // namespace

std::optional<std::string> extensionResponseText(std::string_view command, const gsv::GsvObject& params,
                                                 std::optional<int> roomId) {
    const gsv::WireLimits& limits = gsv::kServerMessageLimits;
    if (params.size() > limits.maxKeys || !platform::wellFormedUtf8(command)) return std::nullopt;
    static const std::string kind(gsv::eventName(gsv::Event{gsv::ExtensionResponse{}}));
    std::string text;
    // Only a first guess that saves regrowing: five members reserve 96 + 5 * 24 = 216 bytes, and
    // longer texts still fit.
    text.reserve(96 + params.size() * 24);
    text += "{\"t\":";
    putString(text, kind);
    text += ",\"command\":";
    putString(text, command);
    text += ",\"params\":{";
    RecordWriter record(text);
    params.visit(record);
    if (!record.ok()) return std::nullopt;
    text += '}';
    if (roomId) {
        text += ",\"roomId\":";
        putInt(text, *roomId);
    }
    text += '}';
    // The length is known only now, escapes included, so it is checked last.
    if (text.size() > limits.maxBytes) return std::nullopt;
    return text;
}

}  // namespace server::core
