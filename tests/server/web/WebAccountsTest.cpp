// The account services over real HTTP: sign-up with the code from the outbox, activation, login, the failure
// replies the app counts as one child, the lock after repeated failures, the neutral forgotten-password answer and
// the reset page, and what must never be kept or logged.
//
// [SECTION] Fixture
// [SECTION] Sign-up and activation
// [SECTION] Login and its lock
// [SECTION] Forgotten password and reset
// [SECTION] Bad input

#include <gtest/gtest.h>

#include <regex>

#include "tests/server/core/ZoneFixture.h"
#include "tests/server/web/WebFixture.h"

namespace webtest {
namespace {

// [SECTION] Fixture

constexpr const char* kMail = "sami@players.test";
// The later search of the log and database files looks for this exact text, so it must stay
// distinctive enough not to occur there by chance.
constexpr const char* kPassword = "correct horse 7";

// The request helpers default to one account's mail, password and name, so a test passes just what
// it varies. They return the raw answer and check nothing; expectAccount and expectRefused do the
// judging.
class WebAccounts : public WebFixture {
protected:
    Answer signup(const std::string& email = kMail, const std::string& password = kPassword,
                  const std::string& username = "Sami Haddad") {
        return post("/orvanta/webservice/signup.php",
                    {{"email", email}, {"password", password}, {"username", username}});
    }
    Answer activate(const std::string& code, const std::string& email = kMail) {
        return post("/orvanta/webservice/activate.php", {{"email", email}, {"token", code}});
    }
    Answer login(const std::string& password = kPassword, const std::string& email = kMail) {
        return post("/orvanta/webservice/login.php",
                    {{"email", email}, {"password", password}, {"device_token", ""}, {"device_type", "android"}});
    }
    // The six digits of the newest activation mail.
    std::string lastCode() {
        // mails() lists oldest first, so back() is the newest. Without a mail, or when the newest
        // one has no code, the result is empty; a test must therefore read the code before another
        // mail is sent.
        const auto all = mails();
        if (all.empty()) return {};
        std::smatch m;
        // The match holds iterators into this string, so it must be a named object that lives
        // until m[1] is copied out.
        const std::string body = all.back().body;
        return std::regex_search(body, m, std::regex("code is ([0-9]{6})")) ? m[1].str() : std::string();
    }
    // Works like lastCode() but looks for the link of the reset mail, whose code is 32 lowercase
    // hex digits.
    std::string resetCode() {
        const auto all = mails();
        if (all.empty()) return {};
        std::smatch m;
        const std::string body = all.back().body;
        return std::regex_search(body, m, std::regex("reset\\?code=([0-9a-f]{32})")) ? m[1].str() : std::string();
    }
    // A signed-up, activated account.
    Answer activated() {
        // Two children mark an accepted sign-up and one a refusal, so a failed sign-up shows here
        // and not later as a puzzling login error.
        EXPECT_EQ(children(signup().body), 2);
        return activate(lastCode());
    }
    // Logs in to a zone over the same accounts with the session as the password; answers whether it was taken.
    bool zoneLogin(const std::string& account, const std::string& session) {
        // The whole login runs on the server's thread, because the zone reads the same account
        // store as the services.
        return onServer([&] {
            namespace core = server::core;
            // The zone's clock starts at the fixture's current second, so a session's age is
            // judged alike in both places, also after a test has moved now.
            core::VirtualClock clock(now);
            core::ExtensionRegistry registry;
            core::registerBuiltInExtensions(registry);
            core::Zone zone(clock, *accounts, tokens, registry);
            core::testing::FakeClient client(zone, clock);
            client.send(platform::gsv::LoginRequest{account, session, "myOrvantaDemo"});
            // A refusal and a missing reply both count as not taken.
            return client.last<platform::gsv::LoginOk>().has_value();
        });
    }
    std::int64_t accountsStored() {
        // A query without a value gives -1, which cannot pass for an empty table or a single
        // account.
        return onServer([this] { return accounts->database().integer("SELECT COUNT(*) FROM accounts").value_or(-1); });
    }
};

// Fits an account that has not played yet, since it expects one star and no points. The eight
// children set it apart from a refusal, which has one.
void expectAccount(const Answer& a, const std::string& username) {
    EXPECT_EQ(a.status, 200u);
    EXPECT_EQ(children(a.body), 8) << a.body;
    EXPECT_EQ(element(a.body, "username"), username);
    EXPECT_FALSE(element(a.body, "id").empty());
    EXPECT_EQ(element(a.body, "star"), "1");
    EXPECT_EQ(element(a.body, "points"), "0");
    EXPECT_FALSE(element(a.body, "session").empty());
}

// A refusal still has status 200; the app knows it by the single child. A body that is not XML
// counts as -1 and so fails here too.
void expectRefused(const Answer& a) {
    EXPECT_EQ(a.status, 200u);
    EXPECT_EQ(children(a.body), 1) << a.body;
    EXPECT_FALSE(element(a.body, "error").empty()) << a.body;
}

// [SECTION] Sign-up and activation

TEST_F(WebAccounts, SignUpMailsACodeThatActivatesAndLogsIn) {
    const Answer s = signup();
    EXPECT_EQ(s.status, 200u);
    EXPECT_EQ(children(s.body), 2) << s.body;
    ASSERT_EQ(mails().size(), 1u);
    EXPECT_EQ(mails()[0].to, kMail);
    const std::string code = lastCode();
    ASSERT_EQ(code.size(), 6u);

    // Before activation the password does not log in.
    expectRefused(login());

    const Answer a = activate(code);
    expectAccount(a, "Sami Haddad");
    EXPECT_EQ(element(a.body, "email"), kMail);
    // The session and the id in the same reply must name the same account.
    EXPECT_EQ(sessionAccount(element(a.body, "session")), std::stoll(element(a.body, "id")));

    // The code is single use.
    expectRefused(activate(code));
    expectAccount(login(), "Sami Haddad");
    EXPECT_TRUE(zoneLogin(element(a.body, "id"), element(a.body, "session")));
    // One character added to a valid session must be enough for the zone to refuse it.
    EXPECT_FALSE(zoneLogin(element(a.body, "id"), element(a.body, "session") + "x"));
}

TEST_F(WebAccounts, ActivationCodesExpireAndDieAfterFiveWrongTries) {
    signup();
    const std::string code = lastCode();
    // The wrong code must differ from the real one: if the mail happened to say 000000, 111111 is
    // sent instead.
    for (int i = 0; i < 5; ++i) expectRefused(activate(code == "000000" ? "111111" : "000000"));
    // The sixth try uses the right code and is still refused, so it is the code that died.
    expectRefused(activate(code));

    // Signing up again sends a new code, which works until it is a day old.
    signup();
    const std::string fresh = lastCode();
    // 86,401 seconds on, one second past the day.
    now += 24 * 3600 + 1;
    expectRefused(activate(fresh));
    // The address was never activated, so it can sign up again and get a working code.
    signup();
    expectAccount(activate(lastCode()), "Sami Haddad");
}

TEST_F(WebAccounts, SigningUpAKnownAddressAnswersAsANewOneAndTellsItsOwner) {
    activated();
    // Two sign-ups follow, one for the known address and one inside the comparison for a new
    // address, hence before + 2. The mail at index before is the one to the known owner, and it
    // must hold no activation code.
    const auto before = mails().size();
    const Answer again = signup(kMail, "another password", "Someone Else");
    EXPECT_EQ(again.body, signup("new.player@players.test").body);
    ASSERT_EQ(mails().size(), before + 2);
    EXPECT_EQ(mails()[before].to, kMail);
    EXPECT_EQ(mails()[before].body.find("code is"), std::string::npos);
    // The account keeps its password and name.
    expectAccount(login(), "Sami Haddad");
    expectRefused(login("another password"));
}

// [SECTION] Login and its lock

TEST_F(WebAccounts, WrongPasswordAndUnknownAddressGetTheSameOneChildAnswer) {
    activated();
    const Answer wrong = login("wrong password");
    // The password is the right one for another account, so the address alone causes this failure.
    // Equal bodies keep the reply from telling whether an address is registered.
    const Answer unknown = login(kPassword, "nobody@players.test");
    expectRefused(wrong);
    EXPECT_EQ(wrong.body, unknown.body);
}

TEST_F(WebAccounts, TheSixthFailureFindsTheAccountLockedForFifteenMinutes) {
    activated();
    for (int i = 0; i < 5; ++i) expectRefused(login("wrong password"));
    // Locked: even the right password gets the refusal.
    expectRefused(login());
    // At 840 seconds the lock still holds. The refused try at that moment must not prolong it,
    // since 60 seconds later, at 900, the login has to succeed.
    now += 14 * 60;
    expectRefused(login());
    now += 60;
    expectAccount(login(), "Sami Haddad");
}

TEST_F(WebAccounts, TwentyFailuresFromOneAddressLockEveryAccountFromIt) {
    activated();
    // Each try names a different unknown address, unknown0 to unknown19, so no single account
    // collects five failures. What they share is the client's network address, and that is what
    // gets locked.
    for (int i = 0; i < 20; ++i) expectRefused(login(kPassword, "unknown" + std::to_string(i) + "@players.test"));
    expectRefused(login());
    now += 15 * 60;
    expectAccount(login(), "Sami Haddad");
}

TEST_F(WebAccounts, SecretsInTheAddressAreRefusedAndChangeNothing) {
    // These carry the fields in the query of a GET, where addresses tend to end up in logs and
    // histories; %40 is the encoded at sign.
    for (const char* target : {"/orvanta/webservice/signup.php?email=a%40b.test&password=secret77&username=Player1",
                               "/orvanta/webservice/login.php?email=a%40b.test&password=secret77",
                               "/orvanta/webservice/activate.php?email=a%40b.test&token=123456"}) {
        const Answer a = get(target);
        EXPECT_EQ(a.status, 405u) << target;
        EXPECT_EQ(children(a.body), 1) << target;
    }
    EXPECT_EQ(accountsStored(), 0);
    EXPECT_TRUE(mails().empty());
}

TEST_F(WebAccounts, NoPasswordReachesTheDatabaseOrTheLog) {
    ::testing::internal::CaptureStderr();
    const std::string session = element(activated().body, "session");
    login();
    // A wrong password of its own text, so that the search below covers failed logins as well as
    // good ones.
    login("wrong password 9");
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Stopping closes the store and joins the server's thread before the files are read. TearDown
    // calls it again, which then returns at once.
    stopServer();
    std::string stored;
    // The prefix also takes in files SQLite keeps beside the database under the same name, such as
    // a write-ahead log.
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename().string().starts_with("orvanta.db")) stored += readFile(entry.path());
    // Proves that the bytes read do contain the stored hash; without it the searches below would
    // also pass on an empty string.
    EXPECT_NE(stored.find("$argon2id$"), std::string::npos);
    for (const std::string& secret : {std::string(kPassword), std::string("wrong password 9")}) {
        EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
    // The address is looked for in the log alone, since the store has to keep it.
    EXPECT_EQ(log.find(kMail), std::string::npos);
    EXPECT_EQ(log.find(session), std::string::npos);
    EXPECT_EQ(stored.find(session), std::string::npos);
}

// [SECTION] Forgotten password and reset

TEST_F(WebAccounts, ForgotAnswersAlikeAndMailsOnlyAKnownActivatedAddress) {
    // This account stays unactivated, and its sign-up mail is already counted in before.
    signup("pending@players.test");
    const auto before = mails().size();
    // Unknown, pending, malformed and empty addresses must all get the same message and add no
    // mail.
    for (const char* email : {"nobody@players.test", "pending@players.test", "not an address", ""}) {
        const Answer a = post("/orvanta/webservice/forgot.php", {{"email", email}});
        EXPECT_EQ(element(a.body, "message"), "The mail has been sent") << email;
    }
    EXPECT_EQ(mails().size(), before);

    activated();
    post("/orvanta/webservice/forgot.php", {{"email", kMail}});
    EXPECT_EQ(mails().back().to, kMail);
    EXPECT_EQ(resetCode().size(), 32u);
}

TEST_F(WebAccounts, TheResetPageSetsANewPasswordOnceWithinTheHour) {
    activated();
    post("/orvanta/webservice/forgot.php", {{"email", kMail}});
    const std::string code = resetCode();

    // Opening the form must not use up the code, because the posts below still need it.
    const Answer form = get("/orvanta/reset?code=" + code);
    EXPECT_EQ(form.status, 200u);
    EXPECT_NE(form.body.find("data-state=\"form\""), std::string::npos);
    EXPECT_NE(form.body.find("كلمة مرور جديدة"), std::string::npos);

    // A password that is too short must leave the code usable: the same one succeeds a few lines
    // on.
    const Answer shortOne = post("/orvanta/reset", {{"code", code}, {"password", "abc"}});
    EXPECT_NE(shortOne.body.find("data-state=\"short\""), std::string::npos);

    const Answer before = login();
    // Puts the reset one second after the first session, so the two times differ in whole seconds.
    // The second login happens in the reset's own second, and its session must still be valid.
    now += 1;
    const Answer done = post("/orvanta/reset", {{"code", code}, {"password", "a new password"}});
    EXPECT_NE(done.body.find("data-state=\"done\""), std::string::npos);
    expectRefused(login());
    const Answer after = login("a new password");
    expectAccount(after, "Sami Haddad");
    // The reset voids the sessions issued before it, at the services and at the zone login.
    EXPECT_FALSE(sessionAccount(element(before.body, "session")));
    EXPECT_FALSE(zoneLogin(element(before.body, "id"), element(before.body, "session")));
    EXPECT_TRUE(zoneLogin(element(after.body, "id"), element(after.body, "session")));

    // Single use, and a link past its hour is void.
    EXPECT_NE(post("/orvanta/reset", {{"code", code}, {"password", "third password"}}).body.find("\"invalid\""),
              std::string::npos);
    post("/orvanta/webservice/forgot.php", {{"email", kMail}});
    const std::string late = resetCode();
    // 3,601 seconds, one past the hour; merely opening the link has to show it as void.
    now += 3601;
    EXPECT_NE(get("/orvanta/reset?code=" + late).body.find("\"invalid\""), std::string::npos);
}

// [SECTION] Bad input

struct SignUpCase {
    // Also serves as the test's name suffix, so it must be unique among the cases and made of
    // letters and digits.
    const char* what;
    std::string email, password, username;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// It prints the label instead of the raw values, some of which hold control characters or broken
// UTF-8.
void PrintTo(const SignUpCase& c, std::ostream* os) {
    *os << c.what;
}


// Each case runs with a fixture of its own, so the counts of zero start from an empty store and
// outbox.
class WebAccountsBadSignUp : public WebAccounts, public ::testing::WithParamInterface<SignUpCase> {};

TEST_P(WebAccountsBadSignUp, IsOneErrorAndStoresNothing) {
    const auto& c = GetParam();
    expectRefused(signup(c.email, c.password, c.username));
    EXPECT_EQ(accountsStored(), 0);
    EXPECT_TRUE(mails().empty());
}

// Each case spoils one field and leaves the other two valid, so the refusal can be put down to
// that field. For example, Sami has 4 characters, the long name 16 and the short password 5.
INSTANTIATE_TEST_SUITE_P(Cases, WebAccountsBadSignUp,
                         ::testing::Values(SignUpCase{"ShortName", kMail, kPassword, "Sami"},
                                           SignUpCase{"LongName", kMail, kPassword, "Sixteen chars xx"},
                                           SignUpCase{"Ampersand", kMail, kPassword, "Sami & Mona"},
                                           SignUpCase{"EmptyName", kMail, kPassword, "Empty"},
                                           SignUpCase{"NullName", kMail, kPassword, "null"},
                                           SignUpCase{"ControlInName", kMail, kPassword, std::string("Sami\x01Haddad")},
                                           SignUpCase{"BidiOverride", kMail, kPassword, "Sami\xE2\x80\xAEHaddad"},
                                           SignUpCase{"BrokenUtf8", kMail, kPassword, "Sami \xC3(Haddad"},
                                           SignUpCase{"ShortPassword", kMail, "12345", "Sami Haddad"},
                                           SignUpCase{"NoAt", "sami.players.test", kPassword, "Sami Haddad"},
                                           SignUpCase{"NoDomainDot", "sami@players", kPassword, "Sami Haddad"},
                                           SignUpCase{"HeaderInAddress", "sami@players.test\r\nBcc: x@y.test",
                                                      kPassword, "Sami Haddad"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(WebAccounts, QuotesAndArabicAreKeptAsTextNotSql) {
    // The quote and bracket would end an SQL literal if the name were pasted into a statement. It
    // has 14 characters but 18 bytes in UTF-8, so it also shows that the limit which refuses the
    // 16-byte LongName does not count bytes.
    const std::string name = "سامي'); DROP--";
    signup("o'brien@players.test", kPassword, name);
    const Answer a = activate(lastCode(), "o'brien@players.test");
    expectAccount(a, name);
    EXPECT_EQ(accountsStored(), 1);
}

TEST_F(WebAccounts, MalformedRequestsGetAClearStatus) {
    EXPECT_EQ(get("/orvanta/webservice/forgot.php?email=%ZZ").status, 400u);
    // Sent with fetch() because post() encodes its pairs and would turn the broken escape into
    // valid text; G is not a hex digit.
    EXPECT_EQ(fetch(port, http::verb::post, "/orvanta/webservice/login.php", "email=%G1&password=x",
                    "application/x-www-form-urlencoded")
                  .status,
              400u);
    // Missing fields, unlike broken escapes, are a well-formed request, so the answer is the usual
    // refusal with status 200.
    expectRefused(post("/orvanta/webservice/login.php", {{"email", kMail}}));
    expectRefused(post("/orvanta/webservice/activate.php", {}));
}

}  // namespace
}  // namespace webtest
