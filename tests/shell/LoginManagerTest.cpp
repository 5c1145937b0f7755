// The native-services manager: every dialog with its id, texts in both languages and buttons, the dispatch of
// every result, the progress dialog, and the screen guards of the results that act on a screen.
//
// Index:
//   [SECTION] Fixture
//   [SECTION] Progress dialog, notices and toasts
//   [SECTION] Table passwords (777, 963)
//   [SECTION] Buddy requests (666)
//   [SECTION] Leaving the avatar editor (300)
//   [SECTION] Update (888) and dialogs without actions

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ShellApp.h"
#include "accounts/Avatar.h"
#include "lobby/Home.h"
#include "lobby/LOBBY.h"
#include "platform/core/Trace.h"
#include "shell/DialogIds.h"
#include "shell/LoginManager.h"

namespace {

namespace ids = shell::dialog_ids;
using platform::DialogKind;
using platform::RecordingDialogs;
using platform::TextEntry;
using shell::LobbyOperation;
using shelltest::ShellApp;
using Strings = std::vector<std::string>;

// [SECTION] Fixture

class LoginManagerTest : public ::testing::Test {
protected:
    // The game client is made after the app has started and is then handed over as a raw pointer.
    // The fixture keeps ownership, so whatever the app sends through it can be read back with
    // gsv().
    void SetUp() override {
        t.start();
        client = t.harness.services().makeGsvClient();
        app().useGameClient(client.get());
    }
    // The client is declared after the app and so destroyed before it. Detaching it here keeps the
    // app from holding a dangling pointer while it shuts down.
    void TearDown() override { app().useGameClient(nullptr); }

    shell::orvanta_web9& app() { return *t.app; }
    shell::LoginManager& manager() { return *t.app->nativeManager; }
    RecordingDialogs& dialogs() { return t.harness.dialogs(); }
    // The cast is unchecked: it relies on the harness's services making recording clients.
    platform::gsv::RecordingClient& gsv() { return static_cast<platform::gsv::RecordingClient&>(*client); }
    // Presses a button of the newest open dialog with `id` and lets the result arrive.
    void press(int id, int button, std::string text = {}) {
        // A fatal assertion inside a helper returns from the helper alone. The calling test goes
        // on after a missing dialog, and its own expectations then fail as well.
        ASSERT_TRUE(dialogs().press(id, button, std::move(text)))
            << "no open dialog " << id << " with button " << button;
        // The result is not dispatched inside the press. One millisecond of harness time lets it
        // reach the manager before the test looks at the effects.
        t.harness.advance(0.001);
    }
    const RecordingDialogs::Shown& open(int id) {
        const auto* shown = dialogs().open(id);
        EXPECT_NE(shown, nullptr) << "dialog " << id << " is not open";
        // A missing dialog has already been reported as a failure. The empty record lets the
        // caller keep comparing fields without dereferencing null.
        static const RecordingDialogs::Shown none{};
        return shown ? *shown : none;
    }
    // Language 2 is Arabic. Tests that leave the value alone get the English texts.
    void useArabic() { app().lang = 2; }

    ShellApp t;
    std::unique_ptr<platform::gsv::Client> client;
};

// [SECTION] Progress dialog, notices and toasts

TEST(LoginManagerStart, TheManagerShowsTheStartUpProgressDialog) {
    ShellApp t;
    // The app is only made here, without the fixture's start(), so the dialog is seen as the
    // manager first puts it up.
    t.make();
    const auto* shown = t.harness.dialogs().open(ids::kProgress);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->kind, DialogKind::Progress);
    EXPECT_EQ(shown->title, "Loading...");
    EXPECT_EQ(shown->message, "Please Wait .. ");
    EXPECT_TRUE(shown->buttons.empty());
}

TEST_F(LoginManagerTest, ShowProgressTakesTheTextFirst) {
    // The order is text, then title, the reverse of showMessage, which takes the title first. Both
    // are plain strings, so swapped arguments would compile and merely show the wrong way round.
    manager().showProgress("Loading Please wait ..", "Loading");
    const auto& shown = open(ids::kProgress);
    EXPECT_EQ(shown.kind, DialogKind::Progress);
    EXPECT_EQ(shown.title, "Loading");
    EXPECT_EQ(shown.message, "Loading Please wait ..");
}

TEST_F(LoginManagerTest, RemoveAllDialogsTakesOnlyTheProgressDialogAway) {
    manager().showMessage("Sorry", "No Game Found .. Please try again...", "ok");
    // Progress is requested twice so that a single removal has to clear it however often it was
    // shown.
    manager().showProgress("Please Wait .. ", "Loading...");
    manager().showProgress("Please Wait .. ", "Loading...");
    EXPECT_TRUE(manager().removeAllDialogs());
    EXPECT_FALSE(dialogs().isOpen(ids::kProgress));
    EXPECT_TRUE(dialogs().isOpen(ids::kNotice)) << "a notice stays for the player to read";
    EXPECT_TRUE(manager().removeAllDialogs()) << "with nothing to take away, the dialog is gone all the same";
}

// The language is not switched to Arabic here, yet the notice must still run right to left.
TEST_F(LoginManagerTest, ANoticeHasOneButtonAndItsAnswerDoesNothing) {
    manager().showMessage("تنبيه", "لقد انتهت اللعبة ولايمكنك الانضمام اليها", "موافق");
    const auto& shown = open(ids::kNotice);
    EXPECT_EQ(shown.kind, DialogKind::Alert);
    EXPECT_EQ(shown.title, "تنبيه");
    EXPECT_EQ(shown.buttons, Strings{"موافق"});
    EXPECT_EQ(shown.direction, platform::TextDirection::RightToLeft);
    // The layout is taken before the press, so the comparison shows that the answer itself moved
    // nothing.
    const auto layout = app().current_layout;
    press(ids::kNotice, 0);
    EXPECT_EQ(app().current_layout, layout);
    EXPECT_TRUE(t.harness.urls().requests().empty());
    EXPECT_TRUE(gsv().requests().empty());
}

TEST_F(LoginManagerTest, AToastIsLong) {
    manager().showToast("loading...");
    ASSERT_EQ(dialogs().toasts().size(), 1u);
    EXPECT_EQ(dialogs().toasts()[0].text, "loading...");
    EXPECT_EQ(dialogs().toasts()[0].length, platform::ToastLength::Long);
}

// [SECTION] Table passwords (777, 963)

TEST_F(LoginManagerTest, TheTablePasswordDialogIsMaskedAndTheSameInBothLanguages) {
    for (int lang : {1, 2}) {
        SCOPED_TRACE(lang);
        app().lang = lang;
        // The row and the operation's name are kept on the manager until the answer arrives,
        // because the dialog result carries just the button and the typed text. The name is stored
        // as a string, which is what chairId and functioName are checked for below.
        manager().showPassmsg(3, LobbyOperation::chair2ClickedHandeler);
        const auto& shown = open(ids::kTablePassword);
        EXPECT_EQ(shown.kind, DialogKind::Input);
        EXPECT_EQ(shown.title, "Password");
        EXPECT_EQ(shown.message, "Insert table Password");
        EXPECT_EQ(shown.buttons, (Strings{"cancel", "Okay"}));
        EXPECT_EQ(shown.entry, TextEntry::Masked);
        EXPECT_EQ(manager().chairId, 3);
        EXPECT_EQ(manager().functioName, "chair2ClickedHandeler");
        // The recorder is emptied so that the second pass cannot find the dialog left open by the
        // first.
        dialogs().clear();
    }
}

// Home with four listed tables, rooms 40 to 43 in rows 0 to 3, every seat free; the lobby's client records.
platform::gsv::RecordingClient& listFourTables(shell::orvanta_web9& app, support::ServicesHarness& harness) {
    // Home has to be up, with time advanced once, before the lobby object and its client are
    // fetched below.
    app.addScreen("Home");
    harness.advance(0.001);
    auto& c = *harness.gsv();
    auto& lobbyObject = *lobby::LOBBY::of(*app.gsv_class);
    // Rows are addressed by position, so leftovers would shift the numbering. Starting empty makes
    // row 0 room 40 and row 3 room 43.
    lobbyObject.homeRoomsArrayData.clear();
    for (int row = 0; row < 4; ++row) {
        platform::gsv::Room room;
        room.id = 40 + row;
        room.name = "room" + std::to_string(room.id);
        room.isGame = true;
        // Seats are room variables named "1ch" to "4ch", and the text "Empty" marks a free one.
        for (int k = 1; k <= 4; ++k) room.variables.putText(std::to_string(k) + "ch", "Empty");
        // Each table is entered twice: as a room event, so the client knows the room, and as a row
        // record, so the lobby can turn a row into a room id. A join needs both to agree.
        c.push(platform::gsv::RoomAdded{room});
        lobby::RowRecord record;
        record.tableId = room.id;
        lobbyObject.homeRoomsArrayData.push_back(record);
    }
    // The pushed room events are delivered here. Before this step the client would not yet count
    // the rooms as known.
    harness.advance(0.001);
    return c;
}

// The joins the lobby sent: room id and password.
std::vector<std::pair<int, std::string>> joinsOf(const platform::gsv::RecordingClient& c) {
    std::vector<std::pair<int, std::string>> out;
    // The room in a request is a variant, and just the requests that carry a numeric id are
    // collected. A join that named its room in another way would not appear in the result.
    for (const auto& j : c.sent<platform::gsv::JoinRoomRequest>())
        if (const int* id = std::get_if<int>(&j.room)) out.emplace_back(*id, j.password);
    return out;
}

TEST_F(LoginManagerTest, OkayOnTheTablePasswordCallsTheNamedLobbyOperation) {
    struct Case {
        LobbyOperation operation;
        const char* name;
        // For the chair operations this is a row of the list, for joinBuddyTable a room id. Thus 3
        // with chair2 leads to room 43, while 42 with joinBuddyTable is room 42 itself.
        int id;
        int joined;  // the room joined; 0 for none
    };
    const Case cases[] = {
        {LobbyOperation::chair1ClickedHandeler, "chair1ClickedHandeler", 0, 40},
        {LobbyOperation::chair2ClickedHandeler, "chair2ClickedHandeler", 3, 43},
        {LobbyOperation::chair3ClickedHandeler, "chair3ClickedHandeler", 2, 42},
        {LobbyOperation::chair4ClickedHandeler, "chair4ClickedHandeler", 1, 41},
        // A friend's table by its room id; a room the client does not know is gone, and nothing is sent.
        {LobbyOperation::joinBuddyTable, "joinBuddyTable", 42, 42},
        {LobbyOperation::joinBuddyTable, "joinBuddyTable", 9120, 0},
    };
    auto& c = listFourTables(app(), t.harness);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Requests pile up in the recorder, so each case starts from none and compares its own
        // join alone.
        c.clearRequests();
        manager().showPassmsg(k.id, k.operation);
        // Button 1 is "Okay". The space and the ampersand in the password check that it reaches
        // the request unaltered.
        press(ids::kTablePassword, 1, "s3cret & co");
        // No join is pending in this case, so there is none to end before the next one.
        if (k.joined == 0) {
            EXPECT_TRUE(joinsOf(c).empty());
            continue;
        }
        EXPECT_EQ(joinsOf(c), (std::vector<std::pair<int, std::string>>{{k.joined, "s3cret & co"}}));
        c.push(platform::gsv::RoomJoinError{});  // the join ends, so that the next may go
        t.harness.advance(0.001);
    }
}

TEST_F(LoginManagerTest, TheTablePasswordAnswers) {
    auto& c = listFourTables(app(), t.harness);
    // Row 2 is room 42, which is the room the second answer below must join.
    manager().showPassmsg(2, LobbyOperation::chair1ClickedHandeler);
    press(ids::kTablePassword, 0, "typed");
    EXPECT_TRUE(joinsOf(c).empty()) << "cancel does nothing";

    manager().showPassmsg(2, LobbyOperation::chair1ClickedHandeler);
    press(ids::kTablePassword, 1, "");
    EXPECT_EQ(joinsOf(c), (std::vector<std::pair<int, std::string>>{{42, ""}}))
        << "an empty entry joins with an empty password";
    c.push(platform::gsv::RoomJoinError{});
    t.harness.advance(0.001);

    // A second request overwrites the first; the answer goes to the later one.
    c.clearRequests();
    manager().showPassmsg(1, LobbyOperation::chair3ClickedHandeler);
    manager().showPassmsg(3, LobbyOperation::chair2ClickedHandeler);
    press(ids::kTablePassword, 1, "pw");
    // The first request would have led to row 1, room 41. Joining 43 shows that the row and the
    // operation both came from the second.
    EXPECT_EQ(joinsOf(c), (std::vector<std::pair<int, std::string>>{{43, "pw"}}));
}

TEST_F(LoginManagerTest, TheTablePasswordReachesTheLobbyOnlyWhileHomeIsUp) {
    auto& c = listFourTables(app(), t.harness);
    manager().showPassmsg(1, LobbyOperation::chair1ClickedHandeler);
    // Changing the screen leaves the dialog open, so it can still be answered when Home is gone.
    // The guard therefore has to act when the result arrives, not when the question is asked.
    app().addScreen("Menu");
    // Capturing starts right before the press, so the lines checked belong to the answer. The
    // dropped result is traced by its dialog id.
    platform::TraceCapture traces;
    press(ids::kTablePassword, 1, "hunter2");
    EXPECT_TRUE(joinsOf(c).empty());
    EXPECT_TRUE(traces.contains("777"));
    EXPECT_FALSE(traces.contains("hunter2")) << "a typed password is never traced";
}

TEST_F(LoginManagerTest, OnlyTheFixedOperationsCanBeNamed) {
    auto& c = listFourTables(app(), t.harness);
    manager().showPassmsg(1, LobbyOperation::chair1ClickedHandeler);
    // The stored name is overwritten after the dialog is shown. The answer looks the name up among
    // the fixed operations, and one that is not found is traced and starts no join.
    manager().functioName = "destroy";
    platform::TraceCapture traces;
    press(ids::kTablePassword, 1, "pw");
    EXPECT_TRUE(joinsOf(c).empty());
    EXPECT_TRUE(traces.contains("destroy"));

    EXPECT_EQ(shell::lobbyOperationNamed("joinBuddyTable"), LobbyOperation::joinBuddyTable);
    // An unknown name gives an empty optional rather than some default operation, so a caller has
    // to handle the miss.
    EXPECT_EQ(shell::lobbyOperationNamed("chair5ClickedHandeler"), std::nullopt);
    EXPECT_EQ(shell::lobbyOperationName(LobbyOperation::chair4ClickedHandeler), "chair4ClickedHandeler");
}

TEST_F(LoginManagerTest, TheNewTablePasswordDialogIsMaskedWithTheCallersTexts) {
    // The third text labels button 1. Button 0 stays "cancel" whatever the caller passes.
    manager().showInsertPassword("Password", "Insert Your Password", "ok");
    const auto& shown = open(ids::kNewTablePassword);
    EXPECT_EQ(shown.kind, DialogKind::Input);
    EXPECT_EQ(shown.title, "Password");
    EXPECT_EQ(shown.message, "Insert Your Password");
    EXPECT_EQ(shown.buttons, (Strings{"cancel", "ok"}));
    EXPECT_EQ(shown.entry, TextEntry::Masked);
}

TEST_F(LoginManagerTest, TheNewTablePasswordIsSetOrClearedOnHome) {
    app().addScreen("Home");
    // The screen is added as "Home" but looked up as "home".
    auto* home = app().screenAs<lobby::Home>("home");
    ASSERT_NE(home, nullptr);

    manager().showInsertPassword("Password", "Insert Your Password", "ok");
    press(ids::kNewTablePassword, 1, "table pw");
    EXPECT_TRUE(home->passwordActivated);
    EXPECT_EQ(home->_TableSettings->passwordTxt->text(), "table pw");

    // The second round starts with a password set, so the cleared flag and the empty field below
    // are the work of cancel and not just the initial state. The text typed along with cancel is
    // discarded.
    manager().showInsertPassword("Password", "Insert Your Password", "ok");
    press(ids::kNewTablePassword, 0, "ignored");
    EXPECT_FALSE(home->passwordActivated);
    EXPECT_EQ(home->_TableSettings->passwordTxt->text(), "");
}

TEST_F(LoginManagerTest, TheNewTablePasswordIsDroppedOnceHomeIsLeft) {
    app().addScreen("Home");
    // A weak pointer watches the screen without keeping it alive. A shared one would hold Home in
    // memory, and the expiry check below could never pass.
    std::weak_ptr<shell::Interface> home = app().screensInterface;
    manager().showInsertPassword("Password", "Insert Your Password", "ok");
    app().addScreen("Menu");
    platform::TraceCapture traces;
    press(ids::kNewTablePassword, 1, "late");
    EXPECT_TRUE(home.expired());
    EXPECT_TRUE(traces.contains("963"));
}

// [SECTION] Buddy requests (666)

TEST_F(LoginManagerTest, TheBuddyRequestInEnglish) {
    manager().showFriendRequestMsg("Samir");
    const auto& shown = open(ids::kFriendRequest);
    EXPECT_EQ(shown.kind, DialogKind::Alert);
    EXPECT_EQ(shown.title, "Friend Request..");
    EXPECT_EQ(shown.message, "Samir Wants to be friend ");
    EXPECT_EQ(shown.buttons, (Strings{"NO", "OK"}));
}

TEST_F(LoginManagerTest, TheBuddyRequestInArabic) {
    useArabic();
    manager().showFriendRequestMsg("Samir");
    const auto& shown = open(ids::kFriendRequest);
    EXPECT_EQ(shown.title, "طلب صداقة");
    EXPECT_EQ(shown.message, "Samir يرغب في اضافتك الى قائمة الاصدقاء");
    EXPECT_EQ(shown.buttons, (Strings{"لا", "موافق"}));
    EXPECT_EQ(shown.direction, platform::TextDirection::RightToLeft);
    // The localized texts are also left in the manager's own fields, not just in the dialog.
    EXPECT_EQ(manager().aMsgTitle, "طلب صداقة");
    EXPECT_EQ(manager().aMsgOk, "موافق");
}

TEST_F(LoginManagerTest, AcceptingABuddyAddsHimAndTellsHim) {
    app().playerFbName = "Layla";
    manager().showFriendRequestMsg("Samir");
    // The request data is set after the dialog is shown and is read when the answer comes. Of the
    // entry, the second field is the name added as a buddy and the third is the recipient of the
    // reply.
    manager().friendRequestArr = {{"Samir", "samir_77", 42}};
    press(ids::kFriendRequest, 1);
    ASSERT_EQ(gsv().requests().size(), 2u);
    EXPECT_EQ(gsv().sent<platform::gsv::AddBuddyRequest>().at(0).name, "samir_77");
    const auto message = gsv().lastSent<platform::gsv::PrivateMessageRequest>();
    ASSERT_TRUE(message.has_value());
    // The reply is a fixed phrase, an ampersand and the player's own name, here Layla, not the
    // name of the buddy who asked.
    EXPECT_EQ(message->message, "Accept Buddy&Layla");
    EXPECT_EQ(message->recipientId, 42);
    EXPECT_TRUE(std::holds_alternative<platform::gsv::AddBuddyRequest>(gsv().requests()[0])) << "added first";
}

TEST_F(LoginManagerTest, DecliningABuddyTellsHimOnly) {
    app().playerFbName = "Layla";
    manager().showFriendRequestMsg("Samir");
    manager().friendRequestArr = {{"Samir", "samir_77", 42}};
    press(ids::kFriendRequest, 0);
    // A count of one rules out an add request next to the message.
    ASSERT_EQ(gsv().requests().size(), 1u);
    const auto message = gsv().lastSent<platform::gsv::PrivateMessageRequest>();
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->message, "decline Buddy&Layla");
    EXPECT_EQ(message->recipientId, 42);
}

TEST_F(LoginManagerTest, ALaterBuddyRequestReplacesTheOpenOne) {
    app().playerFbName = "Layla";
    manager().showFriendRequestMsg("Samir");
    manager().friendRequestArr = {{"Samir", "samir_77", 42}};
    manager().showFriendRequestMsg("Nour");
    manager().friendRequestArr = {{"Nour", "nour_9", 9}};

    int openRequests = 0;
    // The recorder keeps closed dialogs too, so the state has to be checked as well as the id. Two
    // requests were shown, and one may still be open.
    for (const auto& shown : dialogs().shown())
        if (shown.id == ids::kFriendRequest && shown.state == RecordingDialogs::State::Open) ++openRequests;
    EXPECT_EQ(openRequests, 1);
    EXPECT_EQ(open(ids::kFriendRequest).message, "Nour Wants to be friend ");

    press(ids::kFriendRequest, 1);
    // Taking the first add request proves that nothing was sent for Samir before Nour was added.
    EXPECT_EQ(gsv().sent<platform::gsv::AddBuddyRequest>().at(0).name, "nour_9");
    EXPECT_EQ(gsv().lastSent<platform::gsv::PrivateMessageRequest>()->recipientId, 9);
}

TEST_F(LoginManagerTest, ABuddyAnswerWithoutARequestOrAConnectionSendsNothing) {
    manager().showFriendRequestMsg("Samir");
    platform::TraceCapture traces;
    // No request data has been set at this point, so accepting has nobody to add or answer.
    press(ids::kFriendRequest, 1);
    EXPECT_TRUE(gsv().requests().empty());

    manager().friendRequestArr = {{"Samir", "samir_77", 42}};
    // Now the data is there but the client is detached. The fixture still owns the client, so
    // gsv() stays readable and can show that nothing went through it.
    app().useGameClient(nullptr);
    manager().showFriendRequestMsg("Samir");
    press(ids::kFriendRequest, 0);
    EXPECT_TRUE(gsv().requests().empty());
    // Two answers were dropped, and the capture spans both, so at least two lines are expected.
    EXPECT_GE(traces.lines().size(), 2u);
}

// [SECTION] Leaving the avatar editor (300)

TEST_F(LoginManagerTest, TheAvatarExitQuestionInBothLanguages) {
    manager().avatarExitMsg();
    const auto& english = open(ids::kAvatarExit);
    EXPECT_EQ(english.title, "close ..!!");
    EXPECT_EQ(english.message, "Do you want to save your Avatar image");
    EXPECT_EQ(english.buttons, (Strings{"NO", "Save"}));
    // Without this the English question would still be open when the Arabic one is looked up.
    dialogs().clear();

    useArabic();
    manager().avatarExitMsg();
    const auto& arabic = open(ids::kAvatarExit);
    EXPECT_EQ(arabic.title, "غلق");
    EXPECT_EQ(arabic.message, "هل تريد حفظ التعديلات على الصورة الرمزية");
    EXPECT_EQ(arabic.buttons, (Strings{"لا", "موافق"}));
    EXPECT_EQ(manager().aMsgTxt, "هل تريد حفظ التعديلات على الصورة الرمزية");
}

// Extends the fixture with an open avatar editor whose exit question has already been asked, so
// each test begins at the moment of answering. SetUp brings up the editor, lets its parts load,
// keeps hold of the save button and then asks to leave.
class AvatarExitTest : public LoginManagerTest {
protected:
    void SetUp() override {
        LoginManagerTest::SetUp();
        app().addScreen("Avatar");
        editor = std::dynamic_pointer_cast<accounts::Avatar>(app().screensInterface);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // editor and the button without checking for null.
        ASSERT_NE(editor, nullptr);
        // The parts arrive, so that there is an avatar to save.
        t.harness.advance(0.5);
        saveBtn = std::dynamic_pointer_cast<platform::Button>(editor->part("btn_save")->shared_from_this());
        ASSERT_NE(saveBtn, nullptr);
        // Asking for the menu does not leave at once: it raises the question and dims the save
        // button, and the layout changes when the answer comes.
        editor->goAvatarMenu();
    }
    // Looks for the stored image itself, so saving is judged by its outcome.
    bool saved() { return t.harness.services().documents().exists(accounts::Avatar::avatarImagePath); }
    std::shared_ptr<accounts::Avatar> editor;
    std::shared_ptr<platform::Button> saveBtn;
};

TEST_F(AvatarExitTest, AskingDimsTheSaveButton) {
    EXPECT_FALSE(saveBtn->enabled());
    EXPECT_DOUBLE_EQ(saveBtn->alpha(), 0.5);
    EXPECT_TRUE(dialogs().isOpen(ids::kAvatarExit));
}

TEST_F(AvatarExitTest, NoLeavesWithoutSaving) {
    press(ids::kAvatarExit, 0);
    // Declining must also undo the dimming done when the question was asked: alpha goes from 0.5
    // back to 1.
    EXPECT_TRUE(saveBtn->enabled());
    EXPECT_DOUBLE_EQ(saveBtn->alpha(), 1);
    EXPECT_FALSE(saved());
    EXPECT_EQ(app().current_layout, "AvatarMenu");
}

TEST_F(AvatarExitTest, SaveSavesThenLeaves) {
    press(ids::kAvatarExit, 1);
    EXPECT_TRUE(saveBtn->enabled());
    EXPECT_TRUE(saved());
    EXPECT_EQ(app().current_layout, "AvatarMenu");
}

// The fixture's shared pointer keeps the editor alive after Menu has replaced it. The answer must
// therefore be dropped because the editor is no longer the current screen, not because the object
// is gone.
TEST_F(AvatarExitTest, TheAnswerIsDroppedOnceTheEditorIsLeft) {
    app().addScreen("Menu");
    platform::TraceCapture traces;
    press(ids::kAvatarExit, 1);
    EXPECT_FALSE(saved());
    EXPECT_EQ(app().current_layout, "Menu");
    EXPECT_TRUE(traces.contains("300"));
}

// [SECTION] Update (888) and dialogs without actions

TEST_F(LoginManagerTest, TheUpdateDialogOpensTheUpdateLinkOnceWhicheverWayItCloses) {
    app().gameUpdateUrl = "https://store.example.org/orvanta";
    // Both buttons are tried, since "Later" opens the link just as "Update" does.
    for (int button : {0, 1}) {
        SCOPED_TRACE(button);
        // The dialog is put up through the service directly, not by a manager method. The result
        // still reaches the manager, which dispatches by id.
        t.harness.services().dialogs().showAlert({.id = ids::kUpdate,
                                                  .title = "Update",
                                                  .message = "a new update is avaliable for multiplayer",
                                                  .buttons = {"Update", "Later"}});
        // Opened links accumulate over the two passes. Comparing with the count before the press
        // shows that each answer adds exactly one.
        const auto before = t.harness.urls().opened().size();
        press(ids::kUpdate, button);
        ASSERT_EQ(t.harness.urls().opened().size(), before + 1);
        EXPECT_EQ(t.harness.urls().opened().back(), "https://store.example.org/orvanta");
    }
}

TEST_F(LoginManagerTest, DialogsWithoutActionsChangeNothing) {
    // Each id is answered with both buttons, so neither may trigger an action. The second button
    // is there just for the test.
    for (int id : {ids::kNotice, ids::kError, ids::kPictureHint, ids::kShowCards}) {
        SCOPED_TRACE(id);
        for (int button : {0, 1}) {
            t.harness.services().dialogs().showAlert(
                {.id = id, .title = "t", .message = "m", .buttons = {"OK", "Other"}});
            press(id, button);
        }
    }
    // The test adds no screen, so "Menu" is the layout the start of the app left behind.
    EXPECT_EQ(app().current_layout, "Menu");
    EXPECT_TRUE(t.harness.urls().requests().empty());
    EXPECT_TRUE(gsv().requests().empty());
}

}  // namespace
