#pragma once
// The maker's web services and the site around them, on the server's io_context: the game-settings document and
// its pictures, the account services (sign-up, activation, login, forgotten password and its reset page, the social
// player record), the services that act for an account (points, invitations, uploads) and the contact form's mail.
//
// Account replies are judged by the app by their root's child count: a failure is exactly one <error>, a success
// carries username, id, email, gold, star, points, session and expires. Services that act for an account take its
// session as "Authorization: Bearer <session>" (401 without, 403 for another account's id). Nothing stored changes
// for a refused request, and no password, code, token or mail text is ever logged.
//
// Index
// [SECTION] Routing (WebServices.cpp)
// [SECTION] Accounts (WebAccounts.cpp)
// [SECTION] For an account (WebForAccount.cpp)
// [SECTION] Site and contact (WebSite.cpp)

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>

#include "server/mail/Outbox.h"
#include "server/store/SqliteAccounts.h"
#include "server/web/Http.h"
#include "server/web/HttpServer.h"
#include "server/web/PasswordHasher.h"
#include "server/web/RateWindow.h"
#include "server/web/Seams.h"
#include "server/web/SocialVerifier.h"
#include "server/web/WebSettings.h"

namespace web {

class WebServices {
public:
    static constexpr std::int64_t kCodeLifetime = 24 * 3600;
    static constexpr std::int64_t kResetLifetime = 3600;
    static constexpr int kCodeTries = 5;
    static constexpr std::int64_t kLockWindow = 15 * 60;
    static constexpr int kAccountFailures = 5;
    static constexpr int kAddressFailures = 20;
    static constexpr std::size_t kUploadBytes = 512 * 1024;
    static constexpr int kSharesKept = 20;
    static constexpr int kInvitesPerHour = 30;
    static constexpr int kInvitationsListed = 20;
    static constexpr int kMailsPerHour = 5;
    static constexpr std::size_t kSubjectCharacters = 200;
    static constexpr std::size_t kMessageCharacters = 4000;

    // `now` gives seconds since 1970 (the server's clock). Everything given must outlive this object.
    WebServices(boost::asio::io_context& io, WebSettings settings, store::SqliteAccounts& accounts, Sessions& sessions,
                const Tables& tables, std::function<std::int64_t()> now,
                std::unique_ptr<SocialVerifier> social = nullptr);
    ~WebServices();

    // Starts listening; answers the bound port. Throws when the address cannot be bound.
    unsigned short start();
    void stop();
    // publicBase, else the bound address.
    std::string base() const;
    unsigned short port() const { return port_; }
    int connections() const { return http_.connections(); }

    mail::Outbox& outbox() { return outbox_; }
    PasswordHasher& hasher() { return hasher_; }

    void handle(const Request& request, Respond respond);

private:
    using Route = void (WebServices::*)(const Request&, Respond&);

    // [SECTION] Accounts
    void signup(const Request& r, Respond& respond);
    void activate(const Request& r, Respond& respond);
    void login(const Request& r, Respond& respond);
    void forgot(const Request& r, Respond& respond);
    void resetPage(const Request& r, Respond& respond);
    void getPlayer(const Request& r, Respond& respond);
    std::string accountReply(const store::Account& account);
    bool locked(const std::string& subject, int limit);
    std::string codeHash(std::string_view kind, std::int64_t account, std::string_view code) const;
    void sendActivation(const store::Account& account);

    // [SECTION] For an account
    // The session's account; answers 401 or 403 through `respond` and empty when there is none or `claimed` names
    // another account.
    std::optional<std::int64_t> authorise(const Request& r, Respond& respond, std::optional<std::string> claimed);
    void getInfo(const Request& r, Respond& respond);
    void update(const Request& r, Respond& respond);
    void invite(const Request& r, Respond& respond);
    void getInvitations(const Request& r, Respond& respond);
    void uploadAvatar(const Request& r, Respond& respond);
    void uploadShare(const Request& r, Respond& respond);
    void servePicture(const Request& r, Respond& respond);
    // Checks the JPEG, answers 413/415 when it does not fit; writes it atomically.
    bool storePicture(const Request& r, Respond& respond, const std::filesystem::path& file, int maxSide);

    // [SECTION] Site and contact
    void loadSite();
    void document(const Request& r, Respond& respond);
    void health(const Request& r, Respond& respond);
    void contact(const Request& r, Respond& respond);
    bool serveFile(const Request& r, Respond& respond);

    boost::asio::io_context& io_;
    WebSettings settings_;
    store::SqliteAccounts& accounts_;
    Sessions& sessions_;
    const Tables& tables_;
    std::function<std::int64_t()> now_;
    std::unique_ptr<SocialVerifier> social_;
    PasswordHasher hasher_;
    mail::Outbox outbox_;
    HttpServer http_;
    unsigned short port_ = 0;
    std::map<std::string, Route> routes_;
    std::map<std::string, std::filesystem::path> files_;  // request path -> www file
    std::string documentTemplate_;
    std::string resetTemplate_;
    RateWindow mailRate_;
};

// The level the services report: floor(points / 100) + 1.
std::int64_t levelOf(std::int64_t points);
// "<result><error>reason</error></result>"
std::string errorXml(std::string_view reason);

}  // namespace web
