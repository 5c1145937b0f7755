#pragma once
// What the web services see of an HTTP exchange: a request read whole and checked at the edge (path and query
// decoded, a form body decoded), and the reply they answer with.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace web {

using Pairs = std::vector<std::pair<std::string, std::string>>;

enum class Method { Get, Post, Head, Other };

struct Request {
    Method method = Method::Get;
    std::string path;  // decoded, without the query
    Pairs query;
    Pairs form;  // an "application/x-www-form-urlencoded" POST body, decoded
    std::string body;
    std::string contentType;
    std::string authorization;
    std::string clientAddress;

    // The first value of `key` in the query, then in the form.
    std::optional<std::string> param(std::string_view key) const;
    bool inQuery(std::string_view key) const;
    // The session of "Authorization: Bearer <session>", or empty.
    std::string bearer() const;
};

struct Reply {
    unsigned status = 200;
    std::string contentType = "text/xml; charset=utf-8";
    std::string body;
    Pairs headers;

    static Reply text(unsigned status, std::string body);
    static Reply xml(std::string body);
};

using Respond = std::function<void(Reply)>;
using Handler = std::function<void(const Request&, Respond)>;

// Decodes "k=v&k2=v2" ("+" as a space); empty when an escape is broken. The services check the values themselves.
std::optional<Pairs> decodeForm(std::string_view text);
// XML text with &, <, >, " and ' escaped.
std::string escapeXml(std::string_view text);

}  // namespace web
