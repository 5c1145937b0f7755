// The table's contact form on the app with test services: the three kinds of subject, the all-empty mail, what is
// sent from hostile fields, the script's success and failure replies, the form closed while a mail is under way and
// opened again, and the inputs kept over their boxes after a turn of the device. With ORVANTA_SHOTS_DIR set, the
// form in both languages and both orientations.
//
// Index:
//   [SECTION] Fixture
//   [SECTION] What is sent
//   [SECTION] The replies
//   [SECTION] Place of the inputs
//   [SECTION] Pictures

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LanguageShots.h"
#include "platform/AppSettings.h"
#include "platform/net/FakeHttpClient.h"
#include "shell/LoginManager.h"
#include "shell/SettingsServer.h"
#include "shell/ShellApp.h"
#include "shell/WebServices.h"
#include "shell/orvanta_web9.h"
#include "support/OffscreenTarget.h"
#include "table/ContactMC.h"
#include "table/Table.h"

namespace {

using shelltest::Response;

// [SECTION] Fixture

std::string mailAddress() {
    // Holds no query, while a real mail request carries its fields as one. That is why the route
    // for this address is matched by prefix.
    return platform::AppSettings{}.mailServer + std::string(shell::WebServices::kMailPath);
}

// The body with every field blank. The device token's label comes last with nothing after it, so a
// test gets the body for a given token by appending it.
const std::string kEmptyBody = " Message :  |  Player Name:  |  player Mail:  |  player Message:  |  device token: ";

// Answers the first value under the key. A missing key is recorded as a failure before the empty
// string is returned, so a test that expects "" still tells an empty field from an absent one.
std::string queryValue(const platform::HttpRequest& request, std::string_view key) {
    for (const auto& [k, v] : request.query)
        if (k == key) return v;
    ADD_FAILURE() << "no \"" << key << "\" in the mail request";
    return {};
}

// Counts UTF-8 characters, not bytes, by skipping continuation bytes, whose top two bits are 10.
// The letter ع is D8 B9: D8 counts, B9 does not, so "ع&=" is four bytes but three characters.
int characters(const std::string& utf8) {
    int n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Holds the app and the table screen for one test. Call openTable first, then openForm: the
// helpers below go through `screen`, which is null until the table is open.
class ContactForm : public ::testing::Test {
protected:
    explicit ContactForm(int w = 1920, int h = 1080) : t(w, h) {}

    // The app started with the reference settings document (or none), the offline table on display, the mail
    // script answering `reply` after `delay` seconds.
    table::Table& openTable(Response reply = Response::text("ok"), double delay = 0.5, bool document = true,
                            int lang = 1) {
        // Both answers are registered before the app starts, so that a request made during the
        // start already finds them.
        if (document) shelltest::serveSettings(t.harness.http(), shelltest::referenceDocument());
        t.harness.http().route(platform::HttpMethod::Get, mailAddress(), std::move(reply).after(delay),
                               platform::FakeHttpClient::Match::Prefix);
        shell::orvanta_web9& application = t.start();
        t.harness.advance(0);
        application.setLanguage(lang);
        // Set before the screen is added, so the table opens as an offline one and needs no game
        // server.
        application.gsv_class->IsOffline = true;
        application.addScreen("Play");
        screen = application.screenAs<table::Table>("table");
        // Throws because an ASSERT macro can only be used in a function that returns void, and
        // this one returns a reference. googletest reports the exception as a failure of the test.
        if (!screen) throw std::runtime_error("the table did not open");
        t.harness.advance(0.1);
        return *screen;
    }
    table::ContactMC& form() { return *screen->contactScreen; }
    void openForm() {
        t.harness.tap("btn_help_mc");
        t.harness.advance(0.01);
    }
    // Taps a child of the form by its instance name and then runs the clock for 0.01 s. Those
    // small steps count towards the reply's delay, so a test that times a reply has to add them
    // up.
    void tapForm(std::string_view child) {
        t.harness.tap("contactBg." + std::string(child));
        t.harness.advance(0.01);
    }
    // A request is listed from the moment it is made, not when it is answered, so tests can read
    // it right after the tap on the send button.
    std::vector<platform::FakeHttpClient::Recorded> mails() { return t.harness.http().requestsTo(mailAddress()); }
    // Every toast since the app started, oldest first. The expected lists therefore grow through a
    // test, and an unexpected extra toast makes them differ.
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& toast : t.harness.dialogs().toasts()) out.push_back(toast.text);
        return out;
    }

    shelltest::ShellApp t;
    table::Table* screen = nullptr;
};

// [SECTION] What is sent

struct KindCase {
    const char* tapped;  // nullptr: the form as it opens
    // The words expected at the head of the subject, with the blanks on both sides that keep them
    // apart from the player's own text.
    const char* word;
};

class ContactFormKinds : public ContactForm, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ContactFormKinds, TheChosenKindLeadsTheSubjectAndTheBodyCarriesEveryField) {
    openTable();
    openForm();
    ASSERT_TRUE(screen->contactScreenAppear);
    EXPECT_TRUE(screen->black_screen->visible());
    form().nameTxt->setText("Sami");
    form().mailTxt->setText("sami@example.org");
    form().subjectTxt->setText("Cards stick");
    form().messageTxt->setText("Line one\nLine two");
    // The kind is tapped after the fields are filled, so this also shows that choosing a kind
    // leaves the typed text alone.
    if (GetParam().tapped) tapForm(GetParam().tapped);
    tapForm("sendBtn");

    const auto sent = mails();
    // Has to be an ASSERT: the lines below index sent[0], which does not exist when no mail went
    // out.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(queryValue(sent[0].request, "to"), "support@orvanta.example.org");
    // For option1 this is " ADVERTISE " followed by "Cards stick", which gives " ADVERTISE Cards
    // stick".
    EXPECT_EQ(queryValue(sent[0].request, "subject"), std::string(GetParam().word) + "Cards stick");
    EXPECT_EQ(queryValue(sent[0].request, "message"),
              " Message :  |  Player Name: Sami |  player Mail: sami@example.org |  player Message: Line one\nLine "
              "two |  device token: ");
    // The reply is due 0.5 s after the send and only 0.01 s has passed, so no result toast can be
    // there yet.
    EXPECT_EQ(toasts(), std::vector<std::string>{"sending..."});
}

INSTANTIATE_TEST_SUITE_P(Table, ContactFormKinds,
                         ::testing::Values(KindCase{nullptr, " BUG REPORT "}, KindCase{"option1", " ADVERTISE "},
                                           KindCase{"option3", " OTHER "}, KindCase{"option2", " BUG REPORT "}),
                         [](const auto& info) {
                             // The null case needs a word of its own, since a std::string cannot
                             // be made from a null pointer and test names must be unique within
                             // the suite.
                             return std::string(info.param.tapped ? info.param.tapped : "untouched");
                         });

TEST_F(ContactForm, AnEmptyFormIsSentAsTheFixedPartsAlone) {
    openTable();
    openForm();
    tapForm("sendBtn");
    const auto sent = mails();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(queryValue(sent[0].request, "subject"), " BUG REPORT ");
    EXPECT_EQ(queryValue(sent[0].request, "message"), kEmptyBody);
}

TEST_F(ContactForm, TheDevicesPushTokenEndsTheBody) {
    openTable();
    // Set before the form opens and the mail is sent. It follows the last label directly, with no
    // separator and no further field.
    t.app->nativeManager->deviceToken = "push-token-of-this-device";
    openForm();
    tapForm("sendBtn");
    const auto sent = mails();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(queryValue(sent[0].request, "message"), kEmptyBody + "push-token-of-this-device");
}

TEST_F(ContactForm, WithoutASettingsDocumentTheMailGoesToNobodyNamed) {
    openTable(Response::text("ok"), 0.5, /*document=*/false);
    openForm();
    tapForm("sendBtn");
    const auto sent = mails();
    ASSERT_EQ(sent.size(), 1u);
    // The key is still in the request with an empty value; if it were left out, queryValue would
    // fail the test.
    EXPECT_EQ(queryValue(sent[0].request, "to"), "");
}

TEST_F(ContactForm, TheSendButtonGoesInertAtTheFirstTap) {
    openTable();
    openForm();
    tapForm("sendBtn");
    auto send = form().contactBg->getChildByName("sendBtn");
    EXPECT_DOUBLE_EQ(send->alpha(), 0.5);
    // This tap also checks that the button can still be reached, because the harness fails the
    // test for a target that is covered or takes no taps. The half-faded button gets the press,
    // and the count below shows that no second mail follows.
    t.harness.tap("contactBg.sendBtn");
    t.harness.advance(0.01);
    EXPECT_EQ(mails().size(), 1u);
    // The close button still works while the mail is under way.
    tapForm("closeBtn");
    EXPECT_FALSE(screen->contactScreenAppear);
}

TEST_F(ContactForm, HostileFieldsAreCappedWholeCharactersAndSentAsText) {
    openTable();
    openForm();
    std::string arabic;
    for (int k = 0; k < 5000; ++k) arabic += "ع&=";  // 15,000 characters
    const std::string markup = "<b>x</b>&y=z";
    // Holds & and = next to two-byte letters, so the test covers both the separators of a query
    // and a cut by characters where bytes would give another length.
    form().nameTxt->setText(arabic);
    form().mailTxt->setText(markup);
    form().subjectTxt->setText(arabic);
    form().messageTxt->setText(arabic);
    tapForm("sendBtn");
    const auto sent = mails();
    ASSERT_EQ(sent.size(), 1u);
    const std::string subject = queryValue(sent[0].request, "subject");
    // 12 is the length of " BUG REPORT ", the kind of an untouched form. The cap applies to the
    // player's part alone, so the kind comes on top of it.
    EXPECT_EQ(characters(subject), 12 + table::ContactMC::kFieldChars);
    // Starts right behind the 12 bytes of the kind and takes four bytes, one whole "ع&=", to show
    // that the typed text begins uncut and unescaped.
    EXPECT_EQ(subject.substr(12, 4), "ع&=");
    const std::string message = queryValue(sent[0].request, "message");
    // The markup is only 12 characters long, so it must come through whole and unescaped, up to
    // the separator that follows it.
    EXPECT_NE(message.find(" player Mail: " + markup + " | "), std::string::npos);
    // Adds up the parts: the fixed labels, the name cut to the field cap, the mail address uncut,
    // and the message cut to its own cap.
    EXPECT_EQ(characters(message), characters(kEmptyBody) + table::ContactMC::kFieldChars + characters(markup) +
                                       table::ContactMC::kMessageChars);
    // The whole request, encoded, survives the client's own encoding.
    const std::string encoded = platform::encodePairs(sent[0].request.query);
    // The raw query does contain both characters, < from the markup and blanks from the labels, so
    // their absence here is the work of the encoding.
    EXPECT_EQ(encoded.find('<'), std::string::npos);
    EXPECT_EQ(encoded.find(' '), std::string::npos);
}

// [SECTION] The replies

struct ReplyCase {
    const char* name;
    Response reply;
    const char* toast;
};

class ContactFormReplies : public ContactForm, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ContactFormReplies, TheReplyIsToldAndTheFormCloses) {
    openTable(GetParam().reply, 0.5);
    openForm();
    tapForm("sendBtn");
    // With the 0.01 s of tapForm the clock is 0.31 s past the send, short of the 0.5 s delay. The
    // next step brings it to 0.61 s, past the reply.
    t.harness.advance(0.3);
    EXPECT_TRUE(screen->contactScreenAppear) << "still sending";
    t.harness.advance(0.3);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"sending...", GetParam().toast}));
    EXPECT_FALSE(screen->contactScreenAppear);
    EXPECT_FALSE(form().open());
    EXPECT_FALSE(screen->black_screen->visible());
    // Once the form has dropped its inputs, the newest one left is the table's own chat input.
    EXPECT_EQ(t.harness.textInputs().newest(), screen->chatInputBox) << "the form's inputs are dropped";
}

// The bodies are chosen to contradict the status: 200 with "whatever" counts as sent, 500 with
// "Mail sent" as failed. A lost connection has no status at all and gives the same toast as the
// 500.
INSTANTIATE_TEST_SUITE_P(
    Table, ContactFormReplies,
    ::testing::Values(ReplyCase{"ScriptAnswers200", Response::text("whatever", 200), "Mail sent succesfuly"},
                      ReplyCase{"ScriptAnswers500", Response::text("Mail sent", 500), "Can not send your Mail !!"},
                      ReplyCase{"NoConnection", Response::fail(platform::HttpFailureKind::Transport),
                                "Can not send your Mail !!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactForm, AReplyToAClosedFormIsIgnored) {
    openTable(Response::text("ok"), 1.0);
    openForm();
    tapForm("sendBtn");
    tapForm("closeBtn");
    EXPECT_FALSE(screen->contactScreenAppear);
    // Goes well past the 1 s delay, so the reply has come by now and the missing second toast
    // means it was ignored.
    t.harness.advance(2);
    EXPECT_EQ(toasts(), std::vector<std::string>{"sending..."});
    EXPECT_FALSE(screen->black_screen->visible());
}

TEST_F(ContactForm, AReopenedFormStartsEmptyAndTakesTheEarlierReply) {
    openTable(Response::text("ok"), 1.0);
    openForm();
    form().nameTxt->setText("Sami");
    // Picks a kind other than the default; otherwise the check for " BUG REPORT " after reopening
    // would hold without any reset.
    tapForm("option3");
    tapForm("sendBtn");
    tapForm("closeBtn");
    openForm();
    ASSERT_TRUE(form().open());
    EXPECT_EQ(form().nameTxt->text(), "");
    EXPECT_EQ(form().contactBg->getValue(), " BUG REPORT ");
    auto marker = form().contactBg->getChildByName("greenMc");
    auto option2 = form().contactBg->getChildByName("option2");
    // The marker must stand exactly on option2, the default kind, so that what the player sees
    // agrees with the value that would be sent.
    EXPECT_EQ(marker->x(), option2->x());
    EXPECT_EQ(marker->y(), option2->y());
    EXPECT_DOUBLE_EQ(form().contactBg->getChildByName("sendBtn")->alpha(), 1);

    // The first mail's reply reaches the open form, which tells it and closes.
    t.harness.advance(1.2);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"sending...", "Mail sent succesfuly"}));
    EXPECT_FALSE(form().open());
}

TEST_F(ContactForm, ASecondSendAbandonsTheFirst) {
    openTable(Response::text("ok"), 1.0);
    openForm();
    tapForm("sendBtn");
    tapForm("closeBtn");
    openForm();
    tapForm("sendBtn");
    // The replies fall due 1 s after their sends, and the sends lie 0.03 s apart, so 3 s covers
    // both. Two mails were requested, yet just one result is told.
    t.harness.advance(3);
    EXPECT_EQ(mails().size(), 2u);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"sending...", "sending...", "Mail sent succesfuly"}));
}

// [SECTION] Place of the inputs

void expectOverBox(table::ContactMC& form, const platform::TextInputField& field, std::string_view boxName,
                   const platform::DisplayObject& stage) {
    SCOPED_TRACE(std::string(boxName));
    auto box = form.contactBg->getChildByName(boxName);
    // Leaves this helper only; the test that called it goes on with the next box.
    ASSERT_TRUE(box);
    const platform::Rect bounds = box->getBounds(&stage);
    // The padding is given in the form's own units and the viewport in stage units, so it is
    // scaled before it is added. It moves the corner only: width and height are compared with the
    // box as it is.
    const double c = form.scaleX();
    const platform::Rect& at = field.viewport();
    EXPECT_NEAR(at.x, bounds.x + table::ContactMC::kPadding * c, 2);
    EXPECT_NEAR(at.y, bounds.y + table::ContactMC::kPadding * c, 2);
    EXPECT_NEAR(at.width, bounds.width, 2);
    EXPECT_NEAR(at.height, bounds.height, 2);
}

TEST_F(ContactForm, TheInputsLieOverTheirBoxesBeforeAndAfterATurn) {
    openTable();
    openForm();
    const double fontSize = form().nameTxt->fontSize();
    // The first pass checks the landscape stage the fixture starts with. The resize at the end of
    // that pass sets up portrait for the second.
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn == 0 ? "landscape" : "portrait");
        EXPECT_NEAR(form().scaleX(), screen->cuScaler, 1e-9);
        expectOverBox(form(), *form().nameTxt, "nameBg", t.harness.stage());
        expectOverBox(form(), *form().mailTxt, "mailBg", t.harness.stage());
        expectOverBox(form(), *form().subjectTxt, "subjectBg", t.harness.stage());
        expectOverBox(form(), *form().messageTxt, "messageBg", t.harness.stage());
        t.harness.stage().resize(1080, 1920);
        // Gives the inputs time to follow the new layout before they are measured again.
        t.harness.advance(0.1);
    }
    EXPECT_EQ(form().messageTxt->lineMode(), platform::LineMode::Multi);
    EXPECT_EQ(form().nameTxt->lineMode(), platform::LineMode::Single);
    EXPECT_DOUBLE_EQ(form().nameTxt->fontSize(), fontSize) << "the font keeps its size";
}

// [SECTION] Pictures

using Shot = tabletest::LanguageShot;

class ContactFormShots : public ContactForm, public ::testing::WithParamInterface<Shot> {
protected:
    // The stage size must be known when the base class is built. GetParam can be used here because
    // googletest sets the parameter before it creates the fixture.
    ContactFormShots() : ContactForm(GetParam().w, GetParam().h) {}
};

TEST_P(ContactFormShots, TheFormOverTheTable) {
    const Shot shot = GetParam();
    support::OffscreenTarget target{shot.w, shot.h, support::TextLayout::Fonts};
    ASSERT_TRUE(target.ok());
    openTable(Response::text("ok"), 0.5, true, shot.lang);
    openForm();
    tapForm("option1");
    t.harness.advance(0.5);
    target.draw(t.harness.stage());
    target.saveShot(std::string("contact-") + shot.name + ".png");
    // The form's gold marker sits on the tapped option, and the frame shows the language.
    auto& form = *screen->contactScreen;
    // The language number is also the frame number of the form's background: 1 shows frame 1, 2
    // shows frame 2.
    EXPECT_EQ(form.contactBg->currentFrame(), shot.lang);
    const platform::Rect option = form.contactBg->getChildByName("option1")->getBounds(&t.harness.stage());
    // Looks for the marker's gold only inside the tapped option's box, so a marker left on the
    // default option2 does not satisfy it.
    EXPECT_GT(target.count(static_cast<int>(option.x), static_cast<int>(option.y), static_cast<int>(option.width),
                           static_cast<int>(option.height), {0xE8, 0xB9, 0x23}, 40),
              50);
}

INSTANTIATE_TEST_SUITE_P(Table, ContactFormShots, tabletest::kLanguageShots, tabletest::languageShotName);

}  // namespace
