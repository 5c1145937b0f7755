/*
 * Wires the web services together and routes each request to its handler. Exact paths are looked
 * up first, then picture folders, then the site's files, and what is left gets a 404. The handlers
 * are members sharing the store, hasher, outbox and settings set up here. start() must run before
 * links built by base() can carry the port in use.
 */
#include "server/web/WebServices.h"

// [SECTION] Routing

#include <cstdio>

namespace web {

// A level spans 100 points and starts at 1: 0 to 99 give 1, 250 gives 3, and a negative total
// counts as 0.
std::int64_t levelOf(std::int64_t points) {
    return (points < 0 ? 0 : points) / 100 + 1;
}

std::string errorXml(std::string_view reason) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<result><error>" + escapeXml(reason) + "</error></result>\n";
}

// Later members are built from settings_, not from the parameter it was moved from, so settings_
// must stay declared ahead of them in the class. Without a verifier from the caller, the
// file-based one is used.
WebServices::WebServices(boost::asio::io_context& io, WebSettings settings, store::SqliteAccounts& accounts,
                         Sessions& sessions, const Tables& tables, std::function<std::int64_t()> now,
                         std::unique_ptr<SocialVerifier> social)
    : io_(io),
      settings_(std::move(settings)),
      accounts_(accounts),
      sessions_(sessions),
      tables_(tables),
      now_(std::move(now)),
      social_(social ? std::move(social) : std::make_unique<FileSocialVerifier>(settings_.socialFile)),
      hasher_(io, settings_.argon2),
      outbox_(settings_.dataFolder / "outbox", settings_.smtp),
      http_(
          io, [this](const Request& r, Respond respond) { handle(r, std::move(respond)); }, settings_.limits),
      mailRate_(kMailsPerHour, 3600) {
    routes_ = {
        {"/health", &WebServices::health},
        {"/orvanta/xml/gameSetting.xml", &WebServices::document},
        {"/orvanta/webservice/signup.php", &WebServices::signup},
        {"/orvanta/webservice/activate.php", &WebServices::activate},
        {"/orvanta/webservice/login.php", &WebServices::login},
        {"/orvanta/webservice/forgot.php", &WebServices::forgot},
        {"/orvanta/webservice/get_player.php", &WebServices::getPlayer},
        {"/orvanta/webservice/get_info.php", &WebServices::getInfo},
        {"/orvanta/webservice/update.php", &WebServices::update},
        {"/orvanta/webservice/invite.php", &WebServices::invite},
        {"/orvanta/webservice/get_invitations.php", &WebServices::getInvitations},
        {"/orvanta/players-images/avatar/upload.php", &WebServices::uploadAvatar},
        {"/orvanta/players-share/upload.php", &WebServices::uploadShare},
        {"/orvanta/reset", &WebServices::resetPage},
        {"/pellunaMail.php", &WebServices::contact},
    };
    loadSite();
}

// The HTTP server's handler holds `this`, so it is stopped before the members it uses are
// destroyed.
WebServices::~WebServices() {
    stop();
}

// Keeps the port that listen() reports, since base() puts it in mailed links.
unsigned short WebServices::start() {
    port_ = http_.listen(settings_.bind, settings_.port);
    return port_;
}

void WebServices::stop() {
    http_.stop();
}

std::string WebServices::base() const {
    if (!settings_.publicBase.empty()) {
        std::string b = settings_.publicBase;
        while (b.ends_with("/")) b.pop_back();
        return b;
    }
    const bool v6 = settings_.bind.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + settings_.bind + "]" : settings_.bind) + ":" + std::to_string(port_);
}

void WebServices::handle(const Request& request, Respond respond) {
    try {
        // Must come before the picture prefixes: both upload paths lie under them and would
        // otherwise be taken for pictures.
        if (auto route = routes_.find(request.path); route != routes_.end()) {
            (this->*route->second)(request, respond);
            return;
        }
        if (request.path.starts_with("/orvanta/players-images/avatar/") ||
            request.path.starts_with("/orvanta/players-share/")) {
            servePicture(request, respond);
            return;
        }
        if (serveFile(request, respond)) return;
        respond(Reply::text(404, "not found\n"));
    } catch (const std::exception& e) {
        // A store failure is the request's failure: its reason goes to the log, never to the client.
        std::fprintf(stderr, "orvanta-server: %s failed: %s\n", request.path.c_str(), e.what());
        // Handlers get respond by reference and may have moved it away, so it is tested before
        // use.
        if (respond) respond(Reply{500, "text/xml; charset=utf-8", errorXml("server error"), {}});
    }
}

}  // namespace web
