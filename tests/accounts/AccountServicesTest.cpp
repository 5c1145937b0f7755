// The account services as the four screens send them and judge their replies: one table of replies per service on
// the canned client (success, one and two error children, an empty root, a body that is not XML, an error status,
// no connection, and a reply that comes after the player went back), the request forms, the reading of values, and
// what never shows in an address or a trace.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AccountScreens.h"
#include "platform/core/Trace.h"

namespace {

using accounts::AccountServices;
using accountstest::AccountApp;
using accountstest::Response;
using platform::HttpFailureKind;

// [SECTION] Reading values

platform::XmlDocument parsed(std::string_view xml) {
    // The expectation prints the parser's message but does not stop the test, and the document is
    // dereferenced right after it. Callers therefore hand in well-formed XML; a reply that is not
    // XML belongs in the reply table below.
    auto result = platform::parseXml(xml);
    EXPECT_TRUE(result) << result.error;
    return *result.document;
}

// What counts as a child decides how a reply is judged, so the table pins the edges. Line breaks
// between elements add nothing, while a run of real text counts like an element: "text" followed
// by an id element makes 2.
TEST(AccountReplies, ChildrenCountElementsAndTextButNeverBlanksCommentsOrInstructions) {
    struct Case {
        std::string_view xml;
        int children;
    };
    const std::vector<Case> cases{
        {"<r/>", 0},
        {"<r>\n  <!-- a note -->\n  <?pi x?>\n</r>", 0},
        {"<r>some error</r>", 1},
        {"<r><error>x</error></r>", 1},
        {"<r>\n <error>x</error>\n <error>y</error>\n</r>", 2},
        {"<r>text<id>1</id></r>", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(accounts::countedChildren(parsed(c.xml)), c.children) << c.xml;
}

// The fraction is cut towards zero, so 3.9 gives 3 and -2.5 gives -2, not -3. The whole text must
// be a number once the blanks around it are gone: "3x" gives 0, not 3. A value too large for a
// double (1e400) or for a 32-bit int (99999999999) gives 0 as well, instead of a wrapped number.
TEST(AccountReplies, NumbersCutTheirFractionAndAreZeroWhenMissingOrNotNumbers) {
    struct Case {
        std::string_view star;
        int value;
    };
    const std::vector<Case> cases{{"<star>3.9</star>", 3},   {"<star> 7 </star>", 7},        {"<star>-2.5</star>", -2},
                                  {"<star>seven</star>", 0}, {"<star>3x</star>", 0},         {"", 0},
                                  {"<star>1e400</star>", 0}, {"<star>99999999999</star>", 0}};
    // The root is added here, so the case with the empty string becomes a root without a star
    // element and tests the missing value.
    for (const Case& c : cases)
        EXPECT_EQ(accounts::numberValue(parsed("<r>" + std::string(c.star) + "</r>"), "star"), c.value) << c.star;
    // A missing element reads as empty text, the counterpart of the zero for numbers.
    EXPECT_EQ(accounts::textValue(parsed("<r><a>x</a></r>"), "username"), "");
}

// [SECTION] One table of replies per service

enum class Outcome { Accepted, Refused, NoConnection };

// One row describes a service from the player's side, so that the tests below can loop over the
// services without knowing their screens. The path also serves as the row's identity where a test
// treats one service differently.
struct Service {
    std::string name;
    std::string_view path;
    std::string layout;          // where the request is sent from
    std::string acceptedLayout;  // where an accepted reply leads
    std::string refusal;         // the English refusal message
    bool progress;               // the service shows the progress dialog
    // Opens the screen, fills its fields and taps the send button. It does not move the clock, so
    // the caller can look at the app while the reply is still pending.
    std::function<void(AccountApp&)> send;
    // Leaves the screen by calling its handler directly, for use while a request is under way.
    std::function<void(AccountApp&)> back;
};

// A fatal assertion needs a function that returns void, which is why this is a helper. It leaves
// only this helper: a missing field is reported without a null access, and the calling lambda goes
// on to its next step.
void typeInto(const std::shared_ptr<platform::TextInputField>& field, const std::string& text) {
    ASSERT_TRUE(field);
    field->setText(text);
}

// The order of the rows matters: the test of the request forms pairs them by index with its own
// list of expected methods and keys. A new service needs its entry at the same place in both.
const std::vector<Service>& services() {
    static const std::vector<Service> all{
        {"login", AccountServices::kLoginPath, "Login", "home", "invalid username or password", true,
         [](AccountApp& a) {
             a.open("Login");
             typeInto(a.login()->userInputText, "nora@mail.test");
             typeInto(a.login()->passInputText, "secret-1");
             a.h().tap("loginBtn");
         },
         [](AccountApp& a) { a.login()->goHomeScreen(); }},
        {"signup", AccountServices::kSignupPath, "signup", "activation", "This email is already exist", true,
         [](AccountApp& a) {
             a.open("signup");
             typeInto(a.signUp()->userInputText, "Nora Sabri");
             typeInto(a.signUp()->mailInputText, "nora@mail.test");
             typeInto(a.signUp()->passInputText, "secret-1");
             a.h().tap("signupBtn");
         },
         [](AccountApp& a) { a.signUp()->goHomeScreen(); }},
        {"activation", AccountServices::kActivatePath, "activation", "home", "There is no such user", true,
         [](AccountApp& a) {
             // The activation screen has no address field and sends the stored address, so it is
             // put in the store before the screen opens. This write is part of the send step,
             // which is why the store then differs from a snapshot taken before it.
             a.store().setText("playerMail", "nora@mail.test");
             a.open("activation");
             typeInto(a.activation()->codeText, "123456");
             a.h().tap("btn");
         },
         [](AccountApp& a) { a.activation()->backHandler(); }},
        {"forgot", AccountServices::kForgotPath, "resendPass", "confirm", "There is no such user", false,
         [](AccountApp& a) {
             a.open("resendPass");
             typeInto(a.resend()->codeText, "nora@mail.test");
             a.h().tap("btn");
         },
         [](AccountApp& a) { a.resend()->backHandler(); }},
    };
    return all;
}

// The body each service accepts. Sign-up and forgotten password answer with a message, while login
// and activation fall through to the account record, from which those two fill the player's
// fields.
std::string acceptedBody(const Service& service) {
    if (service.path == AccountServices::kSignupPath)
        return "<result><status>ok</status><message>The activation code has been sent</message></result>";
    // This accepted reply has a single child, just like the reply with one error. The count of
    // children alone could not tell the two apart.
    if (service.path == AccountServices::kForgotPath)
        return "<result><message>The mail has been sent</message></result>";
    return accountstest::accountXml();
}

// Both the reply and its outcome are functions of the service, because the success body differs
// between services and the empty root is judged differently by one of them.
struct ReplyRow {
    std::string name;
    std::function<Response(const Service&)> reply;
    std::function<Outcome(const Service&)> outcome;
};

const std::vector<ReplyRow>& replyRows() {
    // Makes an outcome that is the same for whichever service asks.
    const auto always = [](Outcome o) { return [o](const Service&) { return o; }; };
    // The body and status are captured by value, since the returned function is kept in the static
    // table long after the arguments are gone.
    const auto canned = [](std::string body, int status = 200) {
        return [body, status](const Service&) { return Response::text(body, status); };
    };
    static const std::vector<ReplyRow> rows{
        {"success", [](const Service& s) { return Response::text(acceptedBody(s)); }, always(Outcome::Accepted)},
        {"one error child", canned("<result><error>nope</error></result>"), always(Outcome::Refused)},
        // Two children would pass a count of "more than one": the error child refuses them all the same.
        {"two error children", canned("<result>\n<error>a</error>\n<error>b</error>\n</result>"),
         always(Outcome::Refused)},
        // An empty root is no account; only the sign-up counts it as accepted.
        {"empty root", canned("<result/>"),
         [](const Service& s) {
             // With no children there is no error child either, which is enough for the sign-up.
             // The other three need something in the reply: an account or a message.
             return s.path == AccountServices::kSignupPath ? Outcome::Accepted : Outcome::Refused;
         }},
        {"not XML", canned("<html><body>Bad gateway"), always(Outcome::Refused)},
        {"status 500", canned("<result><error>server error</error></result>", 500), always(Outcome::NoConnection)},
        {"no connection", [](const Service&) { return Response::fail(HttpFailureKind::Transport); },
         always(Outcome::NoConnection)},
    };
    return rows;
}

// The account keys of the store as they stand, and the session in memory.
std::vector<std::string> accountState(AccountApp& a) {
    std::vector<std::string> state;
    for (const char* key : {"loginType", "playerLoginType", "playerFbId", "playerFbName", "playerMail"})
        state.push_back(key + std::string("=") + a.store().getText(key).value_or("<none>"));
    state.push_back("session=" + a.app().gsv_class->sessionToken);
    state.push_back("fields=" + a.app().playerFbId + "/" + a.app().playerFbName);
    return state;
}

// Four services times seven replies give 28 runs. Each run builds its own app, so no store,
// session or message carries over from one to the next.
TEST(AccountServiceReplies, EachServiceJudgesEachReplyAsAgreed) {
    for (const Service& service : services()) {
        for (const ReplyRow& row : replyRows()) {
            const std::string where = service.name + ", " + row.name;
            AccountApp a;
            // The route has to be in place before the send step, which issues the request.
            a.route(service.path, row.reply(service));
            const auto before = accountState(a);
            service.send(a);
            // The sign-up remembers the typed address before it sends.
            const auto sent = accountState(a);
            // The rest of the run judges one reply, so a request that is missing or sent twice
            // ends the test here. The request is on record before the clock moves.
            ASSERT_EQ(a.sent(service.path).size(), 1u) << where;
            // Checked while the reply is still pending, because the dialog is gone again after a
            // refusal.
            EXPECT_EQ(a.progressShown(), service.progress) << where;
            // The canned reply is delivered while the clock advances; the checks after this see
            // its effect.
            a.h().advance(0.5);
            switch (row.outcome(service)) {
                case Outcome::Accepted:
                    EXPECT_EQ(a.app().current_layout, service.acceptedLayout) << where;
                    EXPECT_TRUE(a.messages().empty()) << where;
                    break;
                case Outcome::Refused:
                    EXPECT_EQ(a.app().current_layout, service.layout) << where;
                    // Comparing the whole list demands exactly one message, so a refusal shown
                    // twice would fail too.
                    EXPECT_EQ(a.messages(), std::vector<std::string>{service.refusal}) << where;
                    EXPECT_FALSE(a.progressOpen()) << where;
                    // Compared with the snapshot taken after sending, not the one before it: a
                    // refusal has to keep what the send step itself stored, such as the sign-up's
                    // address.
                    EXPECT_EQ(accountState(a), sent) << where;
                    break;
                case Outcome::NoConnection:
                    // The row with status 500 ends here as well. Its body holds an error child,
                    // yet the status decides, and the player reads about the connection instead of
                    // the service's refusal.
                    EXPECT_EQ(a.app().current_layout, service.layout) << where;
                    EXPECT_EQ(a.messages(), std::vector<std::string>{"Can not connect to the internet"}) << where;
                    EXPECT_FALSE(a.progressOpen()) << where;
                    EXPECT_EQ(accountState(a), sent) << where;
                    break;
            }
            // Only these two leave the store untouched while sending. The sign-up stores the typed
            // address, and the activation's send step stores one before it opens the screen.
            if (service.path == AccountServices::kLoginPath || service.path == AccountServices::kForgotPath) {
                EXPECT_EQ(sent, before) << where;
            }
            // Accepted replies show no message, so runs without a notice skip this block.
            if (const auto* alert = a.dialogs().last(shell::dialog_ids::kNotice)) {
                EXPECT_EQ(alert->title, "") << where;
                EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"}) << where;
            }
        }
    }
}

// Success and failure are both tried, since either could act on a screen the player has left: a
// late success could open a layout or store an account, and a late failure could show a message.
TEST(AccountServiceReplies, AReplyAfterTheWayBackChangesNothing) {
    for (const Service& service : services()) {
        for (const bool fails : {false, true}) {
            const std::string where = service.name + (fails ? ", failure" : ", success");
            AccountApp a;
            const auto before = accountState(a);
            // The reply is due one second after sending. The player goes back at once, and the two
            // seconds below cover both the way back and the late reply.
            a.route(service.path,
                    (fails ? Response::fail(HttpFailureKind::Transport) : Response::text(acceptedBody(service)))
                        .after(1.0));
            service.send(a);
            const auto sent = accountState(a);
            service.back(a);
            a.h().advance(2);
            // The login goes back to the menu, the other three to the login. Had the late success
            // been obeyed, the layout would be the service's accepted one.
            EXPECT_EQ(a.app().current_layout, service.path == AccountServices::kLoginPath ? "Menu" : "Login") << where;
            EXPECT_TRUE(a.messages().empty()) << where;
            EXPECT_EQ(accountState(a), sent) << where;
            if (service.path == AccountServices::kLoginPath || service.path == AccountServices::kForgotPath) {
                EXPECT_EQ(sent, before) << where;
            }
        }
    }
}

// [SECTION] Request forms

TEST(AccountServiceRequests, SecretsTravelInPostFormsAndNeverInAnAddressOrATrace) {
    struct Expected {
        std::string_view path;
        platform::HttpMethod method;
        std::vector<std::string> keys;
    };
    // Listed in the order of services(), because the loop reads both lists with the same index.
    // The keys are compared in order too, so they stand as the form sends them.
    const std::vector<Expected> expected{
        {AccountServices::kLoginPath, platform::HttpMethod::Post, {"email", "password", "device_token", "device_type"}},
        {AccountServices::kSignupPath, platform::HttpMethod::Post, {"email", "password", "username"}},
        {AccountServices::kActivatePath, platform::HttpMethod::Post, {"email", "token"}},
        {AccountServices::kForgotPath, platform::HttpMethod::Get, {"email"}},
    };
    for (std::size_t i = 0; i < services().size(); ++i) {
        const Service& service = services()[i];
        AccountApp a;
        a.route(service.path, Response::text(acceptedBody(service)));
        // The capture starts before the send step and lives to the end of the round, so it holds
        // the lines traced for both the request and its reply.
        platform::TraceCapture traces;
        service.send(a);
        a.h().advance(0.5);
        const auto requests = a.sent(service.path);
        ASSERT_EQ(requests.size(), 1u) << service.name;
        const platform::HttpRequest& request = requests[0].request;
        EXPECT_EQ(request.method, expected[i].method) << service.name;
        // A POST must leave the query empty and carry its pairs encoded in the body. The one GET
        // puts the mail address in its query, which is why the address is not in the list of
        // secrets below.
        if (request.method == platform::HttpMethod::Post) {
            EXPECT_TRUE(request.query.empty()) << service.name;
            EXPECT_EQ(accountstest::keysOf(request.form), expected[i].keys) << service.name;
            EXPECT_EQ(request.bodyText(), platform::encodePairs(request.form)) << service.name;
        } else {
            EXPECT_EQ(accountstest::keysOf(request.query), expected[i].keys) << service.name;
        }
        // The send steps type the first two: the password and the activation code. All the values
        // are looked for with every service, whether or not that service sends them.
        for (const std::string_view secret : {"secret-1", "123456", "s.e.s.s.i.o.n"}) {
            EXPECT_EQ(request.fullUrl().find(secret), std::string::npos) << service.name;
            for (const std::string& line : traces.lines())
                EXPECT_EQ(line.find(secret), std::string::npos) << service.name << ": " << line;
        }
    }
}

// The name and password hold "&" and "=", which separate pairs in an encoded form, besides Arabic
// letters, an Arabic digit and blanks. The form has to keep them unchanged, and the capitals of
// the mail address as well: nothing is trimmed, lowered or turned into other digits.
TEST(AccountServiceRequests, TypedTextGoesOutAsTypedWhateverItHolds) {
    AccountApp a;
    a.route(AccountServices::kSignupPath, Response::text("<result><error>x</error></result>"));
    a.open("signup");
    const std::string name = "نورا & = صبري";
    const std::string password = "p&ss=word ٣";
    a.signUp()->userInputText->setText(name);
    a.signUp()->mailInputText->setText("Nora.Sabri@Mail.test");
    a.signUp()->passInputText->setText(password);
    a.h().tap("signupBtn");
    a.h().advance(0.5);
    const auto requests = a.sent(AccountServices::kSignupPath);
    ASSERT_EQ(requests.size(), 1u);
    // The pairs follow the form's order, with the name last, although the name was filled in
    // first.
    const platform::HttpPairs expected{{"email", "Nora.Sabri@Mail.test"}, {"password", password}, {"username", name}};
    EXPECT_EQ(requests[0].request.form, expected);
    EXPECT_EQ(a.messages(), std::vector<std::string>{"This email is already exist"});
}

// The reply takes one second, so the second press falls into the wait and must not send again.
// After 1.5 seconds the refusal is in and the button sends once more, which makes two requests in
// all.
TEST(AccountServiceRequests, OneRequestAtATimeWhileTheSendButtonWaits) {
    AccountApp a;
    a.route(AccountServices::kActivatePath, Response::text("<result><error>x</error></result>").after(1));
    a.store().setText("playerMail", "nora@mail.test");
    a.open("activation");
    a.activation()->codeText->setText("1");
    a.h().tap("btn");
    a.tapPart("btn");
    EXPECT_EQ(a.sent(AccountServices::kActivatePath).size(), 1u);
    a.h().advance(1.5);
    a.h().tap("btn");
    EXPECT_EQ(a.sent(AccountServices::kActivatePath).size(), 2u);
}

}  // namespace

// [SECTION] Against the real services

#include <regex>

#include "support/RealServices.h"
#include "tests/server/web/WebFixture.h"

namespace {

// Runs the same app against a real server started by the base fixture. Replies take real time
// here, so the tests wait for a condition instead of advancing the clock by a fixed step.
class RealAccountServices : public webtest::WebFixture {
protected:
    void SetUp() override {
        WebFixture::SetUp();
        // The app is made only after the base has set up, because its options need the server's
        // port.
        a.emplace(support::realServicesOptions(port));
    }
    void TearDown() override {
        // The app goes first, while the server it talks to is still up; the base then takes the
        // server down.
        a.reset();
        WebFixture::TearDown();
    }
    bool turnUntil(const std::function<bool()>& done) { return support::turnUntil(a->h(), done); }
    // False means that the layout did not come up in time, so callers assert the result before
    // they read anything that depends on it.
    bool reach(std::string_view layout) {
        return turnUntil([&] { return a->app().current_layout == layout; });
    }
    // Filters by recipient and keeps the order of mails(). The result holds copies, so it stays as
    // it was when later mails come in.
    std::vector<mail::Mail> mailsTo(const std::string& address) {
        std::vector<mail::Mail> out;
        for (const auto& m : mails())
            if (m.to == address) out.push_back(m);
        return out;
    }

    // Optional because the app cannot be built together with the fixture: the port is known only
    // in SetUp.
    std::optional<AccountApp> a;
};

TEST_F(RealAccountServices, SignUpActivateLogInAndAskForAForgottenPassword) {
    const std::string address = "nora@mail.test";
    AccountApp& app = *a;
    // A known value to start from, so that the activation can be seen to leave it alone and the
    // later login to change it.
    app.store().setText("loginType", "logedout");

    // Sign up; the code comes by mail.
    app.open("signup");
    app.signUp()->userInputText->setText("Nora Sabri");
    app.signUp()->mailInputText->setText(address);
    app.signUp()->passInputText->setText("secret-12");
    app.h().tap("signupBtn");
    ASSERT_TRUE(reach("activation")) << ::testing::PrintToString(app.messages());
    // Kept as a named value on purpose: the match below refers to the text of this mail's body and
    // is read again when the code is typed.
    const auto signupMails = mailsTo(address);
    ASSERT_EQ(signupMails.size(), 1u);
    std::smatch found;
    ASSERT_TRUE(std::regex_search(signupMails[0].body, found, std::regex("code is ([0-9]{6})")));

    // Activation: Home, a custom account, and no remembered login.
    app.activation()->codeText->setText(found[1].str());
    app.h().tap("btn");
    ASSERT_TRUE(reach("home")) << ::testing::PrintToString(app.messages());
    EXPECT_EQ(app.app().playerFbName, "Nora Sabri");
    // Remembered from the activation, so that the later login can be shown to reach the same
    // account.
    const std::string id = app.app().playerFbId;
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(app.store().getText("playerFbId"), id);
    EXPECT_EQ(app.store().getText("playerLoginType"), "custom");
    EXPECT_EQ(app.store().getText("loginType"), "logedout");

    // A wrong password, then the right one.
    app.open("Login");
    app.login()->userInputText->setText(address);
    app.login()->passInputText->setText("secret-13");
    app.h().tap("loginBtn");
    // A refusal leaves the layout as it is, so the wait is for the message instead.
    ASSERT_TRUE(turnUntil([&] { return !app.messages().empty(); }));
    EXPECT_EQ(app.messages(), std::vector<std::string>{"invalid username or password"});
    EXPECT_EQ(app.login()->passInputText->text(), "secret-13");
    app.login()->passInputText->setText("secret-12");
    app.h().tap("loginBtn");
    ASSERT_TRUE(reach("home")) << ::testing::PrintToString(app.messages());
    // This is where the login parts from the activation above: it marks the player as remembered.
    EXPECT_EQ(app.store().getText("loginType"), "logedin");
    EXPECT_EQ(app.app().playerFbId, id);
    EXPECT_EQ(app.app().playerMail, address);
    EXPECT_EQ(app.store().getText("playerMail"), address);
    ASSERT_TRUE(app.app().nativeManager->wsXML);
    EXPECT_FALSE(accounts::textValue(*app.app().nativeManager->wsXML, "points").empty());
    ASSERT_FALSE(app.app().gsv_class->sessionToken.empty());
    // The server resolves the token to the account's number, which ties the session in memory to
    // the id the app shows.
    EXPECT_EQ(sessionAccount(app.app().gsv_class->sessionToken), std::stoll(id));

    // Forgotten password: the same neutral answer for a registered and an unknown address; only the owner gets mail.
    for (const std::string& asked : {address, std::string("nobody@mail.test")}) {
        // Opening the screen again also moves the layout off "confirm"; otherwise the second wait
        // would be met by the first answer.
        app.open("resendPass");
        app.resend()->codeText->setText(asked);
        app.h().tap("btn");
        ASSERT_TRUE(reach("confirm")) << asked;
    }
    // One mail from the sign-up and one from the request just made.
    EXPECT_EQ(mailsTo(address).size(), 2u);
    EXPECT_TRUE(mailsTo("nobody@mail.test").empty());
}

}  // namespace
