/*
 * Handles sign-up, activation, login, password reset and social login. A sign-up stores a password
 * hash and mails a code, activation trades that code for a session, and login checks the password
 * against the stored hash. Password hashing is queued on hasher_, so those handlers return early
 * and a callback sends the reply later; it works on captured copies and looks up again whatever
 * may have changed meanwhile. Codes reach the store only as keyed hashes, and refusals are worded
 * alike so that they don't reveal which accounts exist.
 */
#include "server/web/WebServices.h"

// [SECTION] Accounts

#include <openssl/crypto.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstdio>

#include "server/web/Names.h"

namespace web {

namespace {

constexpr std::string_view kMailSent = "The mail has been sent";

void log(const std::string& message) {
    std::fprintf(stderr, "orvanta-server: accounts: %s\n", message.c_str());
}

// Writes two lowercase digits a byte, high half first: 0xAF becomes "af".
std::string hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 15];
    }
    return out;
}

// The text is twice as long as the byte count: 16 bytes give the 32 digits that resetPage()
// insists on.
std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) throw std::runtime_error("no randomness");
    return hex(raw.data(), raw.size());
}

// Joins four random bytes into one 32-bit number, keeps its last six decimal digits and pads them
// on the left. For instance 4000000042 leaves 42, which becomes "000042"; without the padding the
// code would be shorter than six digits.
std::string sixDigits() {
    unsigned char raw[4];
    if (RAND_bytes(raw, sizeof raw) != 1) throw std::runtime_error("no randomness");
    const std::uint32_t n =
        (std::uint32_t{raw[0]} << 24) | (std::uint32_t{raw[1]} << 16) | (std::uint32_t{raw[2]} << 8) | raw[3];
    std::string code = std::to_string(n % 1000000);
    return std::string(6 - code.size(), '0') + code;
}

// Accepts lowercase digits only, because that is how hex() writes them.
bool isHex(std::string_view s, std::size_t length) {
    if (s.size() != length) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Also answers a POST that carries a secret in its query, not just a wrong method.
Reply refusedGet() {
    return Reply{405, "text/xml; charset=utf-8", errorXml("send this form as a POST"), {{"Allow", "POST"}}};
}

// Secrets in a query land in the logs of every hop: such a request is refused whatever its method.
bool secretInQuery(const Request& r) {
    return r.inQuery("password") || r.inQuery("token") || r.inQuery("access_token");
}

// The answer when hasher_ does not take a job; the client is told to retry after a second.
Reply busy() {
    return Reply{503, "text/xml; charset=utf-8", errorXml("busy, try again"), {{"Retry-After", "1"}}};
}

}  // namespace

// Keys the hash with the server's secret, so the stored value can't be matched to a short code by
// hashing guesses without that secret. The kind and account are part of the message, as in
// "activation:7:000042", so the same digits hash differently for another account or purpose.
// Changing the secret or this layout makes every outstanding code fail.
std::string WebServices::codeHash(std::string_view kind, std::int64_t account, std::string_view code) const {
    const std::string message = std::string(kind) + ":" + std::to_string(account) + ":" + std::string(code);
    unsigned char digest[32];
    unsigned int length = sizeof digest;
    HMAC(EVP_sha256(), settings_.secret.data(), static_cast<int>(settings_.secret.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
    return hex(digest, length);
}

// Issues a new session on each call, so call it only once the caller has proved who they are.
std::string WebServices::accountReply(const store::Account& account) {
    const IssuedSession session = sessions_.issue(account.id);
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<account><username>" + escapeXml(account.username) +
           "</username><id>" + std::to_string(account.id) + "</id><email>" + escapeXml(account.email) +
           "</email><gold>" + std::to_string(account.gold) + "</gold><star>" + std::to_string(levelOf(account.points)) +
           "</star><points>" + std::to_string(account.points) + "</points><session>" + escapeXml(session.token) +
           "</session><expires>" + std::to_string(session.expires) + "</expires></account>\n";
}

// The store gets only the hash; the plain digits go out in the mail and can't be read back later,
// so another request needs a new code. The code is stored before the mail is queued, so a store
// failure sends no mail with a useless code.
void WebServices::sendActivation(const store::Account& account) {
    const std::string code = sixDigits();
    accounts_.putCode(account.id, "activation", codeHash("activation", account.id, code), now_() + kCodeLifetime);
    outbox_.send({account.email, "Your Orvanta activation code",
                  "Welcome to Orvanta, " + account.username + ".\n\nYour activation code is " + code +
                      "\nIt works once, within 24 hours.\n\nرمز التفعيل: " + code + "\n"});
}

void WebServices::signup(const Request& r, Respond& respond) {
    if (secretInQuery(r) || r.method != Method::Post) return respond(refusedGet());
    const auto email = r.param("email");
    const auto password = r.param("password");
    const auto username = r.param("username");
    if (!email || !password || !username) return respond(Reply::xml(errorXml("email, password and username")));
    if (!validEmail(*email)) return respond(Reply::xml(errorXml("invalid email")));
    if (!validName(*username)) return respond(Reply::xml(errorXml("invalid username")));
    // The minimum counts characters and the maximum counts bytes: six Arabic letters pass although
    // they take twelve bytes, while the byte limit bounds the input given to the hasher.
    const int length = utf8Length(*password);
    if (length < 6 || password->size() > 1024) return respond(Reply::xml(errorXml("invalid password")));

    // Every road answers alike, so the answer tells nobody whether the address has an account.
    const std::string accepted =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<result><status>ok</status><message>The activation code has "
        "been sent</message></result>\n";
    if (auto existing = accounts_.byEmail(*email); existing && existing->activated) {
        outbox_.send({existing->email, "Your Orvanta account",
                      "Someone asked to sign up with this address, which already has an account.\nIf it was you, "
                      "log in, or ask for a new password on the login screen.\n"});
        log("sign-up for existing account " + std::to_string(existing->id));
        return respond(Reply::xml(accepted));
    }
    // The callback can run after this handler has returned, so it holds its own copies of the form
    // values and of respond. Copying respond, not moving it, keeps the outer one usable for the
    // busy() answer below.
    const bool queued = hasher_.hash(
        *password, [this, email = *email, username = *username, accepted, respond = respond](std::string hash) {
            if (hash.empty()) return respond(Reply::xml(errorXml("server error")));
            // The try block in handle() has been left by the time this runs, so failures must be
            // caught and answered here.
            try {
                store::Account account;
                // The address is looked up again because another request may have created or
                // activated the account while the hash was being made. Relying on the earlier
                // lookup could create a duplicate or overwrite the password of an activated
                // account.
                if (auto existing = accounts_.byEmail(email); existing) {
                    if (existing->activated) return respond(Reply::xml(accepted));
                    // An account still waiting for activation takes the newest password and
                    // username, and a new code is mailed.
                    accounts_.setPassword(existing->id, hash);
                    accounts_.setUsername(existing->id, username);
                    account = *accounts_.byId(existing->id);
                } else {
                    const auto id = accounts_.createAccount(email, username, hash, now_());
                    account = *accounts_.byId(id);
                    log("account " + std::to_string(id) + " signed up");
                }
                sendActivation(account);
                respond(Reply::xml(accepted));
            } catch (const std::exception& e) {
                log(std::string("sign-up failed: ") + e.what());
                respond(Reply{500, "text/xml; charset=utf-8", errorXml("server error"), {}});
            }
        });
    if (!queued) respond(busy());
}

// Turns a mailed code into an activated account and a first session. A missing field, an unknown
// address, an expired code and a wrong code all get the same refusal.
void WebServices::activate(const Request& r, Respond& respond) {
    if (secretInQuery(r) || r.method != Method::Post) return respond(refusedGet());
    const auto email = r.param("email");
    const auto token = r.param("token");
    const std::string refused = errorXml("There is no such user");
    if (!email || !token) return respond(Reply::xml(refused));
    const auto account = accounts_.byEmail(*email);
    if (!account) return respond(Reply::xml(refused));
    const auto code = accounts_.code(account->id, "activation");
    // A code still works in the second it expires, since only an earlier expiry is refused. A code
    // found expired or out of tries is deleted here; there is no separate sweep in this handler.
    if (!code || code->expires < now_() || code->tries >= kCodeTries) {
        if (code) accounts_.dropCode(account->id, "activation");
        return respond(Reply::xml(refused));
    }
    const std::string given = codeHash("activation", account->id, *token);
    if (given.size() != code->hash.size() || CRYPTO_memcmp(given.data(), code->hash.data(), given.size()) != 0) {
        accounts_.countWrongTry(account->id, "activation");
        // code->tries was read before countWrongTry(), so the present miss has to be added. With a
        // limit of 5, for example, a value of 4 means this was the fifth miss and the code goes.
        if (code->tries + 1 >= kCodeTries) accounts_.dropCode(account->id, "activation");
        log("wrong activation code for account " + std::to_string(account->id));
        return respond(Reply::xml(refused));
    }
    // The code is dropped before the account is activated, so it can't be used twice; if
    // activation then fails, a new code is needed.
    accounts_.dropCode(account->id, "activation");
    accounts_.activate(account->id);
    log("account " + std::to_string(account->id) + " activated");
    respond(Reply::xml(accountReply(*accounts_.byId(account->id))));
}

// Measures from the latest failure, not from now: the lock lasts kLockWindow seconds after it, and
// the count covers the window that ends with it. With a window of 900 and a last failure at 1000,
// failures from 101 to 1000 are counted and the lock can hold through 1899. Login attempts refused
// by the lock record no failure, so they don't prolong it.
bool WebServices::locked(const std::string& subject, int limit) {
    const auto last = accounts_.lastFailure(subject);
    if (!last || *last + kLockWindow <= now_()) return false;
    return accounts_.failuresSince(subject, *last - kLockWindow + 1) >= limit;
}

void WebServices::login(const Request& r, Respond& respond) {
    if (secretInQuery(r) || r.method != Method::Post) return respond(refusedGet());
    const std::string refused = errorXml("invalid username or password");
    const auto email = r.param("email");
    const auto password = r.param("password");
    if (!email || !password || password->size() > 1024) return respond(Reply::xml(refused));
    // Two windows are kept because locked() looks back one window from a failure that may itself
    // be almost one window old. Keeping just one would drop failures that still count and end a
    // lock early.
    accounts_.forgetFailuresBefore(now_() - 2 * kLockWindow);
    const std::string address = "address:" + r.clientAddress;
    const auto account = accounts_.byEmail(*email);
    const std::string subject = account ? "account:" + std::to_string(account->id) : std::string();
    // A locked account or address answers as a wrong password does, without the cost of a hash.
    if (locked(address, kAddressFailures) || (account && locked(subject, kAccountFailures))) {
        log(account ? "login refused: account " + std::to_string(account->id) + " is locked"
                    : "login refused: the address is locked");
        return respond(Reply::xml(refused));
    }
    // An unknown address or an unactivated account still goes through hasher_.verify(), with an
    // empty hash in place of a stored one, so it takes the same route as a known account.
    const std::string hash = account && account->activated ? account->passwordHash : std::string();
    const std::int64_t id = account ? account->id : 0;
    const bool queued =
        hasher_.verify(hash, *password, [this, id, subject, address, refused, respond = respond](bool ok) {
            try {
                if (!ok) {
                    // A miss counts against the client's address even when no account matches,
                    // which limits guessing spread over many accounts. The account's own count is
                    // kept only when there is one; id 0 stands for none.
                    accounts_.addFailure(address, now_());
                    if (id) accounts_.addFailure(subject, now_());
                    log(id ? "failed login for account " + std::to_string(id) : "failed login, unknown account");
                    return respond(Reply::xml(refused));
                }
                // Only the account's failures are cleared. Those of the address stay, so logging
                // in to one account doesn't reset the count for guesses at others.
                accounts_.clearFailures(subject);
                log("account " + std::to_string(id) + " logged in");
                respond(Reply::xml(accountReply(*accounts_.byId(id))));
            } catch (const std::exception& e) {
                log(std::string("login failed: ") + e.what());
                respond(Reply{500, "text/xml; charset=utf-8", errorXml("server error"), {}});
            }
        });
    if (!queued) respond(busy());
}

// The answer is built before the address is looked at, so a missing, malformed, unknown or
// unactivated address gets the same text as one that is mailed a link.
void WebServices::forgot(const Request& r, Respond& respond) {
    const std::string answer = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<result><message>" +
                               std::string(kMailSent) + "</message></result>\n";
    const auto email = r.param("email");
    if (email && validEmail(*email)) {
        if (auto account = accounts_.byEmail(*email); account && account->activated) {
            const std::string code = randomHex(16);
            // The hash uses account 0 because the link carries just the code: resetPage() must
            // compute the same hash to find the account, before it knows which one it is.
            accounts_.putCode(account->id, "reset", codeHash("reset", 0, code), now_() + kResetLifetime);
            outbox_.send({account->email, "Your Orvanta password",
                          "To choose a new password, open this link within an hour:\n" + base() +
                              "/orvanta/reset?code=" + code +
                              "\n\nIf you did not ask for it, ignore this mail.\n\nلاختيار كلمة مرور جديدة افتح "
                              "الرابط خلال ساعة.\n"});
            log("reset mail for account " + std::to_string(account->id));
        }
    }
    respond(Reply::xml(answer));
}

// Serves both steps of a reset under one address: a GET with a valid code shows the form, and a
// POST sets the password. The code is checked on both, and the page's state is "invalid", "form",
// "short" or "done".
void WebServices::resetPage(const Request& r, Respond& respond) {
    const auto page = [this](std::string_view code, std::string_view state) {
        std::string html = resetTemplate_;
        for (const auto& [key, value] : {std::pair<std::string_view, std::string_view>{"${code}", code},
                                         std::pair<std::string_view, std::string_view>{"${state}", state}}) {
            // The search resumes after the inserted value, so text just put in is not scanned
            // again for the same key.
            for (auto at = html.find(key); at != std::string::npos; at = html.find(key, at + value.size()))
                html.replace(at, key.size(), value);
        }
        return Reply{200, "text/html; charset=utf-8", html, {{"Referrer-Policy", "no-referrer"}}};
    };
    const std::string code = r.param("code").value_or("");
    // This check comes before the code is used in the page, so what replaces "${code}" is 32 hex
    // digits or nothing and needs no HTML escaping.
    if (!isHex(code, 32)) return respond(page("", "invalid"));
    const auto account = accounts_.accountWithCode("reset", codeHash("reset", 0, code));
    const auto stored = account ? accounts_.code(*account, "reset") : std::nullopt;
    if (!stored || stored->expires < now_()) return respond(page("", "invalid"));
    if (r.method != Method::Post) return respond(page(code, "form"));
    if (r.inQuery("password")) return respond(refusedGet());

    const auto password = r.param("password");
    if (!password || utf8Length(*password) < 6 || password->size() > 1024) return respond(page(code, "short"));
    const std::int64_t id = *account;
    const bool queued = hasher_.hash(*password, [this, id, code, page, respond = respond](std::string hash) {
        try {
            // The code is single use: a second submission that raced this one finds it gone.
            if (hash.empty() || !accounts_.code(id, "reset")) return respond(page("", "invalid"));
            // These changes belong together: a failure between them could otherwise use up the
            // code without setting the password, or set it and leave old sessions valid.
            accounts_.database().transaction([&] {
                accounts_.dropCode(id, "reset");
                accounts_.setPassword(id, hash);
                // A session of the same second survives: seconds are all the tokens carry.
                accounts_.voidTokensBefore(id, now_());
                // Lifts a lock on the account, so the owner can log in with the new password at
                // once.
                accounts_.clearFailures("account:" + std::to_string(id));
            });
            log("account " + std::to_string(id) + " chose a new password");
            respond(page("", "done"));
        } catch (const std::exception& e) {
            log(std::string("reset failed: ") + e.what());
            respond(Reply{500, "text/plain; charset=utf-8", "server error\n", {}});
        }
    });
    if (!queued) respond(busy());
}

// Logs in a player vouched for by the social verifier and creates the account on the first visit.
// No password or activation code is involved; the verifier's answer is the whole proof, so it must
// come before any lookup.
void WebServices::getPlayer(const Request& r, Respond& respond) {
    if (r.inQuery("access_token")) return respond(refusedGet());
    const std::string refused = errorXml("invalid social login");
    const auto fid = r.param("fid");
    const auto accessToken = r.param("access_token");
    if (!fid || !accessToken || fid->empty() || fid->size() > 64) return respond(Reply::xml(refused));
    const auto name = social_->verify(*fid, *accessToken);
    if (!name) {
        log("social login refused");
        return respond(Reply::xml(refused));
    }
    auto account = accounts_.bySocialId(*fid);
    if (!account) {
        // The verifier's name wins; the username sent by the client is used only when that name is
        // empty.
        const std::string shown = cleanName(name->empty() ? r.param("username").value_or("") : *name);
        const auto id = accounts_.createSocialAccount(*fid, shown, now_());
        log("social account " + std::to_string(id) + " created");
        account = accounts_.byId(id);
    }
    respond(Reply::xml(accountReply(*account)));
}

}  // namespace web
