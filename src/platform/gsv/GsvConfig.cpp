/*
 * Reads the client configuration from XML into a `GsvConfig`, or gives the first reason it cannot.
 * `loadGsvConfigFile` reads the whole file into memory and hands the text to `parseGsvConfig`,
 * which does all the checking and can also be used on its own. Values are checked in the order
 * host, port, zone, so a file with several faults reports only the first.
 */
#include "platform/gsv/GsvConfig.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "platform/core/Text.h"

namespace platform::gsv {

namespace {

// The text of the single child element `name`; empty when missing.
std::string childText(const pugi::xml_node& root, const char* name) {
    return std::string(trimmed(root.child(name).text().get()));
}

}  // namespace

// Fills a local `GsvConfig` and returns it only once all three values have passed, so a failure
// never exposes a partly filled one.
Parsed<GsvConfig> parseGsvConfig(std::string_view xml) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        return Parsed<GsvConfig>::fail(std::string("malformed XML at byte ") + std::to_string(parsed.offset) + ": " +
                                       parsed.description());
    }
    const pugi::xml_node root = doc.document_element();
    if (!root) return Parsed<GsvConfig>::fail("no document element");

    GsvConfig config;
    config.host = childText(root, "ip");
    // An element that is missing, empty or holds only blanks gives the same empty text, so all
    // three are reported as missing.
    if (config.host.empty()) return Parsed<GsvConfig>::fail("missing <ip>");

    const std::string port = childText(root, "port");
    if (port.empty()) return Parsed<GsvConfig>::fail("missing <port>");
    int value = 0;
    // `from_chars` stops at the first character that is not a digit, so the end pointer must be
    // compared too: "9933x" would otherwise pass as 9933. Port 0 and 65536 are refused by the
    // range, and a number too big for an int by `ec`.
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535)
        return Parsed<GsvConfig>::fail("<port> is not a port number: \"" + port + "\"");
    config.port = value;

    config.zone = childText(root, "zone");
    if (config.zone.empty()) return Parsed<GsvConfig>::fail("missing <zone>");
    return Parsed<GsvConfig>::ok(std::move(config));
}

Parsed<GsvConfig> loadGsvConfigFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as stored, so the byte offset in a parse error matches the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) return Parsed<GsvConfig>::fail("cannot read " + path.string());
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return Parsed<GsvConfig>::fail("cannot read " + path.string());
    auto config = parseGsvConfig(content.str());
    // Only the file's name is put before the reason here, while the failures to read above give
    // the full path.
    if (!config) config.error = path.filename().string() + ": " + config.error;
    return config;
}

}  // namespace platform::gsv
