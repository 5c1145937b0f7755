#pragma once
// XML documents from replies and packaged files, read with pugixml (whose nodes callers use directly).
//
// Reading never throws: a malformed document is refused with the reason. `expectXml` turns a malformed reply into a
// failure of its request (kind Malformed), so the reader of the document never sees it.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/net/HttpClient.h"

namespace platform {

// A parsed document; cheap to copy (the nodes are shared).
class XmlDocument {
public:
    explicit XmlDocument(std::shared_ptr<const pugi::xml_document> doc) : doc_(std::move(doc)) {}
    // The document element; never null for a document that parsed.
    pugi::xml_node root() const { return doc_->document_element(); }
    const pugi::xml_document& document() const { return *doc_; }

private:
    std::shared_ptr<const pugi::xml_document> doc_;
};

struct XmlParsed {
    std::optional<XmlDocument> document;
    std::string error;  // empty when `document` is set

    explicit operator bool() const { return document.has_value(); }
};

// A document needs one document element; anything pugixml cannot read, or a text without an element, is refused.
XmlParsed parseXml(std::string_view text);
XmlParsed loadXmlFile(const std::filesystem::path& file);

// Callbacks for a request whose reply is an XML document: `onDocument` gets the parsed document, `onFailure` every
// failure of the request, a malformed reply included.
HttpCallbacks expectXml(std::function<void(const XmlDocument&)> onDocument,
                        std::function<void(const HttpFailure&)> onFailure);

}  // namespace platform
