/*
 * Holds what the HTTP clients have in common: looking up reply headers, naming failure kinds, and
 * the `get` and `post` shorthands. The shorthands only fill in an `HttpRequest` and pass it to the
 * virtual `send`, so ids, delivery and failures are up to the implementation.
 */
#include "platform/net/HttpClient.h"

namespace platform {

namespace {
// Folds ASCII letters only and ignores the locale; other bytes pass unchanged.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}
}  // namespace

// The view points into this reply's own headers, so it must not outlive the reply. A header
// present with an empty value gives an empty view, not `nullopt`.
std::optional<std::string_view> HttpReply::header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (sameName(k, name)) return std::string_view(v);
    return std::nullopt;
}

std::string_view toString(HttpFailureKind kind) {
    switch (kind) {
        case HttpFailureKind::Refused:
            return "refused";
        case HttpFailureKind::Transport:
            return "transport";
        case HttpFailureKind::Timeout:
            return "timeout";
        case HttpFailureKind::Status:
            return "status";
        case HttpFailureKind::Malformed:
            return "malformed";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

HttpRequestId HttpClient::get(std::string url, HttpPairs query, Owner owner, HttpCallbacks callbacks) {
    HttpRequest request;
    request.method = HttpMethod::Get;
    request.url = std::move(url);
    request.query = std::move(query);
    return send(std::move(request), std::move(owner), std::move(callbacks));
}

HttpRequestId HttpClient::post(std::string url, HttpPairs form, Owner owner, HttpCallbacks callbacks) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    // Encoded before `form` is moved away below; the other way round the body could come out
    // empty. The request carries both, the encoded bytes to send and the pairs for whoever reads
    // it.
    const std::string encoded = encodePairs(form);
    request.body.assign(encoded.begin(), encoded.end());
    request.form = std::move(form);
    request.contentType = std::string(kFormType);
    return send(std::move(request), std::move(owner), std::move(callbacks));
}

HttpRequestId HttpClient::post(std::string url, std::vector<std::uint8_t> body, std::string contentType, Owner owner,
                               HttpCallbacks callbacks) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    request.body = std::move(body);
    // An empty type falls back to the generic binary one, so a raw body is always labelled.
    request.contentType = contentType.empty() ? std::string("application/octet-stream") : std::move(contentType);
    return send(std::move(request), std::move(owner), std::move(callbacks));
}

}  // namespace platform
