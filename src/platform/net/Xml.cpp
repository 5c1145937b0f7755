/*
 * Parses XML with pugixml from memory, a file or an HTTP reply, and reports failure as a value
 * with its reason. loadXmlFile and expectXml both go through parseXml, and expectXml sends a reply
 * that does not parse down the failure path.
 */
#include "platform/net/Xml.h"

#include "platform/core/Trace.h"
#include "platform/storage/AtomicFile.h"

namespace platform {

namespace {
constexpr std::size_t kMaxXmlFileBytes = std::size_t(16) << 20;
}

XmlParsed parseXml(std::string_view text) {
    // load_buffer parses a copy of its own, so `text` need not outlive this call.
    auto doc = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result = doc->load_buffer(text.data(), text.size());
    if (!result)
        return XmlParsed{std::nullopt,
                         "malformed XML at byte " + std::to_string(result.offset) + ": " + result.description()};
    if (!doc->document_element()) return XmlParsed{std::nullopt, "no document element"};
    return XmlParsed{XmlDocument(std::move(doc)), {}};
}

XmlParsed loadXmlFile(const std::filesystem::path& file) {
    FileBytes read = readWholeFile(file, kMaxXmlFileBytes);
    if (!read) return XmlParsed{std::nullopt, read.error};
    XmlParsed parsed = parseXml(std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()));
    // Only parse errors get the file name added here; a read error was passed on as it came.
    if (!parsed) parsed.error = file.string() + ": " + parsed.error;
    return parsed;
}

HttpCallbacks expectXml(std::function<void(const XmlDocument&)> onDocument,
                        std::function<void(const HttpFailure&)> onFailure) {
    HttpCallbacks callbacks;
    // Copied rather than moved, because the reply callback below needs the same handler.
    callbacks.onFailure = onFailure;
    callbacks.onReply = [onDocument = std::move(onDocument), onFailure](const HttpReply& reply) {
        XmlParsed parsed = parseXml(reply.text());
        if (!parsed) {
            debugTrace("xml", "reply refused: " + parsed.error);
            // The failure carries the reply's status and body, so the handler can still see what
            // the server sent.
            runHandler("xml", onFailure,
                       HttpFailure{HttpFailureKind::Malformed, reply.status, parsed.error, reply.body});
            return;
        }
        runHandler("xml", onDocument, *parsed.document);
    };
    return callbacks;
}

}  // namespace platform
