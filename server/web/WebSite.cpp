/*
 * Serves the site's files, the game-settings document and the contact form. loadSite has to run
 * first: it lists the www folder once into files_ and reads the two templates. serveFile then
 * looks the request path up in that list and reads the file anew for each request, while document
 * fills in a copy of the template kept in memory. contact checks and shortens the form's text
 * before it goes to outbox_.
 */
#include "server/web/WebServices.h"

// [SECTION] Site and contact

#include <cstdio>
#include <fstream>
#include <iterator>

#include "server/web/Names.h"

namespace web {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDocumentFile = "orvanta/xml/gameSetting.xml";
constexpr std::string_view kResetFile = "orvanta/reset.html";

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string typeOf(const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".css") return "text/css; charset=utf-8";
    if (ext == ".xml") return "text/xml; charset=utf-8";
    if (ext == ".svg") return "image/svg+xml";
    return "application/octet-stream";
}

// The search resumes behind the inserted value, so a value that itself contains the key is not
// expanded again. The key must not be empty: that would match at each position and the loop would
// not end.
void replaceAll(std::string& text, std::string_view key, std::string_view value) {
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

// The first `limit` characters of UTF-8 text, or the whole text.
std::string firstCharacters(std::string_view text, std::size_t limit) {
    std::size_t count = 0, at = 0;
    while (at < text.size() && count < limit) {
        const auto c = static_cast<unsigned char>(text[at]);
        // The lead byte tells the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 0xE, so
        // three. For "aé" and a limit of 2, `at` goes 0, 1, 3. This needs valid UTF-8, which
        // contact checks beforehand.
        at += c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        ++count;
    }
    return std::string(text.substr(0, std::min(at, text.size())));
}

}  // namespace

void WebServices::loadSite() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(settings_.wwwFolder, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string relative = fs::relative(it->path(), settings_.wwwFolder).generic_string();
        // Kept out of the list so that serveFile does not hand out the templates with their
        // placeholders unfilled.
        if (relative == kDocumentFile || relative == kResetFile || relative.starts_with(".")) continue;
        files_["/" + relative] = it->path();
    }
    if (ec) std::fprintf(stderr, "orvanta-server: cannot list %s\n", settings_.wwwFolder.c_str());
    documentTemplate_ = readAll(settings_.wwwFolder / kDocumentFile);
    resetTemplate_ = readAll(settings_.wwwFolder / kResetFile);
}

bool WebServices::serveFile(const Request& r, Respond& respond) {
    if (r.method != Method::Get && r.method != Method::Head) return false;
    // The path is only a key into files_ and is not joined to a folder; a file added after
    // loadSite is therefore not found.
    const auto it = files_.find(r.path == "/" ? "/orvanta/help.html" : r.path);
    if (it == files_.end()) return false;
    std::string body = readAll(it->second);
    if (it->second.extension() == ".html") replaceAll(body, "${base}", base());
    respond(Reply{200, typeOf(it->second), std::move(body), {}});
    return true;
}

void WebServices::document(const Request&, Respond& respond) {
    // A copy, because the template must keep its placeholders for the next request.
    std::string xml = documentTemplate_;
    replaceAll(xml, "${base}", escapeXml(base()));
    replaceAll(xml, "${contact}", escapeXml(settings_.contactAddress));
    respond(Reply::xml(std::move(xml)));
}

void WebServices::health(const Request&, Respond& respond) {
    respond(Reply::text(200, "ok\n"));
}

void WebServices::contact(const Request& r, Respond& respond) {
    const auto subject = r.param("subject");
    const auto message = r.param("message");
    if (!subject || !message)
        return respond(Reply{400, "text/xml; charset=utf-8", errorXml("subject and message"), {}});
    if (utf8Length(*subject) < 0 || utf8Length(*message) < 0)
        return respond(Reply{400, "text/xml; charset=utf-8", errorXml("not UTF-8 text"), {}});
    // Asked only after the form has passed its checks, so a request answered with 400 never
    // reaches the rate window.
    if (!mailRate_.allow(r.clientAddress, now_()))
        return respond(Reply{429, "text/xml; charset=utf-8", errorXml("too many mails"), {{"Retry-After", "3600"}}});
    // The form names its recipient, but the mail only ever goes to the maker: the script is no open relay.
    const std::string safeSubject = firstCharacters(mail::headerSafe(*subject), kSubjectCharacters);
    const std::string body = firstCharacters(*message, kMessageCharacters);
    if (!outbox_.send({settings_.contactAddress, "Contact:" + safeSubject, body}))
        return respond(Reply{500, "text/xml; charset=utf-8", errorXml("could not queue the mail"), {}});
    std::fprintf(stderr, "orvanta-server: contact mail queued\n");
    respond(Reply::xml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<result><status>sent</status></result>\n"));
}

}  // namespace web
