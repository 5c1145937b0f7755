// Friends and invitations at an online table on the app with test services: the add-friend buttons of the other
// seats (a request, or a message for a buddy already, each using the button up until it is armed again), and the
// invite list (rows for buddies with a usable nickname, evenly spaced, in the row format of the name's script, with
// presence frames; one invitation and one record per row). With ORVANTA_SHOTS_DIR set, the list in both languages
// and orientations.
//
// Index:
//   [SECTION] Fixture
//   [SECTION] Add a friend
//   [SECTION] Invite list
//   [SECTION] Invitation
//   [SECTION] Pictures

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LanguageShots.h"
#include "TableOnScreen.h"
#include "platform/AppSettings.h"
#include "platform/net/FakeHttpClient.h"
#include "shell/DialogIds.h"
#include "shell/WebServices.h"
#include "support/OffscreenTarget.h"

namespace {

using platform::gsv::Buddy;
using platform::gsv::User;
using tabletest::TableOnScreen;

// [SECTION] Fixture

Buddy buddy(int id, std::string name, std::optional<std::string> nickname, bool online) {
    Buddy b;
    b.id = id;
    b.name = std::move(name);
    b.online = online;
    // No nickname leaves the variable out, while an empty one is stored as empty text. The list
    // has to refuse both, so tests need to tell them apart.
    if (nickname) b.variables.putText(std::string(platform::gsv::kBuddyNickname), *nickname);
    return b;
}

// The address without its query. The sender, receiver and table are added to it as query values,
// so its routes match by prefix.
std::string inviteAddress() {
    return platform::AppSettings{}.webServer + std::string(shell::WebServices::kInvitePath);
}

// Records a failure for a missing key and answers an empty string, so the test runs on and reports
// its other checks too.
std::string queryValue(const platform::HttpRequest& request, std::string_view key) {
    for (const auto& [k, v] : request.query)
        if (k == key) return v;
    ADD_FAILURE() << "no \"" << key << "\" in the request";
    return {};
}

// Looks for a click listener on the object itself, not on its parents. A null object counts as not
// listening, so a lookup can be passed in without a check.
bool listens(const platform::DisplayObject* object) {
    return object && object->hasEventListener(platform::events::click);
}

// The online table with two other players and the buddies given.
class InviteTable {
public:
    explicit InviteTable(int w = 1920, int h = 1080) : on(w, h) {}

    // The table with "omar_9" (id 31) in chair 3 and "lina" (id 32) in chair 1, the local player in chair 2;
    // panel 1 shows chair 3 and panel 3 chair 1.
    table::Table& open(std::vector<Buddy> buddies = {}, int lang = 1) {
        // Routed before the app starts, so an invitation in any test gets a plain success unless
        // the test routes the address anew.
        on.t.harness.http().route(platform::HttpMethod::Get, inviteAddress(),
                                  platform::FakeHttpClient::Response::text("<result/>"),
                                  platform::FakeHttpClient::Match::Prefix);
        // Stored before the table opens, so the app starts in this language and does not have to
        // switch to it. The users and buddies below are likewise in place before the connection
        // asks for them.
        on.t.store().setInt("lang", lang);
        on.roomUsers = {User{30, "dev1"}, User{31, "omar_9"}, User{32, "lina"}};
        on.buddies = std::move(buddies);
        table::Table& screen = on.openOnline({}, 2);
        // These show up again in what is sent: the name in the friend request ("Invite
        // buddy&Sami"), the id as the record's sender, and the token in its Authorization header.
        on.app().playerFbName = "Sami";
        on.app().playerFbId = "12";
        on.gsv().sessionToken = "session-of-sami";
        // Puts the names on the panels first. Drawing the seats with "sit" afterwards shows their
        // add-friend buttons and arms them.
        screen.panel1->setPanelData(true, "omar_9");
        screen.panel3->setPanelData(true, "lina");
        screen.preparePanel("sit", 1);
        screen.preparePanel("sit", 3);
        return screen;
    }
    // The add-friend button of a seat's panel. On panel 0, the local player's own, the child of
    // the same name opens the invite list instead.
    platform::DisplayObject* friendButton(int panel) {
        return on.screen->seatPanel(panel)->getChildByName("avatar_chat").get();
    }
    // All private messages sent so far, oldest first. Friend requests and table invitations both
    // travel this way, so the counts in a test include both.
    std::vector<platform::gsv::PrivateMessageRequest> privateMessages() {
        return on.gsvClient->sent<platform::gsv::PrivateMessageRequest>();
    }
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& toast : on.t.harness.dialogs().toasts()) out.push_back(toast.text);
        return out;
    }
    table::BuddyItemPlay* row(const std::string& name) { return on.screen->buddyRow(name); }
    // The names come in the order of the children, which the tests also use as the order of the
    // rows from top to bottom.
    std::vector<std::string> rowNames() {
        std::vector<std::string> out;
        for (const auto& child : on.screen->inviteBuddiesMc->children()) out.push_back(child->name());
        return out;
    }
    // A press and release at the centre of `object`, whether or not it takes taps.
    void pressCentre(const platform::DisplayObject& object) {
        // Goes by coordinates because the harness's tap by path fails the test when the target
        // takes no taps, and a used button may be just such a target.
        const platform::Rect box = object.getBounds(&on.t.harness.stage());
        on.t.harness.tapAt(box.x + box.width / 2, box.y + box.height / 2);
    }
    void openList() {
        on.t.harness.tap("panel0.avatar_chat");
        on.t.harness.advance(0.01);
    }

    TableOnScreen on;
};

// For tests that need one table. Those that need a fresh app for each case build InviteTable or
// TableOnScreen themselves.
class FriendsAndInvites : public ::testing::Test, public InviteTable {
protected:
    explicit FriendsAndInvites(int w = 1920, int h = 1080) : InviteTable(w, h) {}
};

// [SECTION] Add a friend

TEST_F(FriendsAndInvites, ARequestGoesToTheSeatsPlayerOnceUntilHisSeatIsDrawnAgain) {
    table::Table& screen = open();
    ASSERT_TRUE(friendButton(1)->visible());
    EXPECT_DOUBLE_EQ(friendButton(1)->alpha(), 1);
    EXPECT_EQ(dynamic_cast<platform::MovieClip*>(friendButton(1))->currentFrame(), 2);
    EXPECT_FALSE(friendButton(2)->visible()) << "an empty seat has no add-friend button";

    on.t.harness.tap("panel1.avatar_chat");
    auto sent = privateMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, "Invite buddy&Sami");
    // The panel holds only the name "omar_9"; the id 31 comes from the room's user with that name.
    EXPECT_EQ(sent[0].recipientId, 31);
    // Stays true for a player who is not a buddy yet. The test for an existing buddy expects
    // false.
    EXPECT_TRUE(screen.canAddBuddy);
    EXPECT_EQ(toasts(), std::vector<std::string>{"a confirm message will be sent to the othe player"});
    EXPECT_DOUBLE_EQ(friendButton(1)->alpha(), 0.5);
    // The button is used up in two ways, and both are checked: it is faded, and its click listener
    // is gone.
    EXPECT_FALSE(listens(friendButton(1)));

    pressCentre(*friendButton(1));
    EXPECT_EQ(privateMessages().size(), 1u) << "a used button takes no tap";

    screen.preparePanel("sit", 1);  // the seat's data drawn again
    EXPECT_DOUBLE_EQ(friendButton(1)->alpha(), 1);
    on.t.harness.tap("panel1.avatar_chat");
    // Two in all: the press on the used button added none, and the tap after the seat was drawn
    // again added one.
    EXPECT_EQ(privateMessages().size(), 2u);
}

TEST(FriendsAndInvitesBuddies, ABuddyAlreadyGetsAMessageInTheLanguageAndNothingIsSent) {
    struct Case {
        int lang;
        std::string title, text, button;
    };
    for (const Case& c : {Case{1, "Add Friend Error !!", "Lina is already in your buddy list", "ok"},
                          Case{2, "خطأ", "Lina مضاف مسبقاً في قائمة اصدقائك ", "موافق"}}) {
        SCOPED_TRACE("lang " + std::to_string(c.lang));
        // A new app for each language, so that the used button, the dialogs and the messages of
        // the first case do not reach into the second.
        InviteTable fixture;
        // The panel's "lina" matches the buddy by name, while the notice shows the nickname
        // "Lina". The different capitals show which of the two was used.
        fixture.open({buddy(32, "lina", "Lina", true)}, c.lang);
        fixture.on.t.harness.tap("panel3.avatar_chat");
        EXPECT_FALSE(fixture.on.screen->canAddBuddy);
        EXPECT_TRUE(fixture.privateMessages().empty());
        EXPECT_TRUE(fixture.toasts().empty());
        const auto* shown = fixture.on.t.harness.dialogs().last(shell::dialog_ids::kNotice);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->title, c.title);
        EXPECT_EQ(shown->message, c.text);
        EXPECT_EQ(shown->buttons, std::vector<std::string>{c.button});
        // The button is used up here as well, although no request went out.
        EXPECT_DOUBLE_EQ(fixture.friendButton(3)->alpha(), 0.5);
        EXPECT_FALSE(listens(fixture.friendButton(3)));
    }
}

TEST_F(FriendsAndInvites, APlayerWhoLeftGetsNothingAndTheButtonWaits) {
    open();
    // No user in the room has this name (they are dev1, omar_9 and lina), so there is no id to
    // send to. The button stays armed, as nothing was done with it.
    on.screen->panel1->setPanelData(true, "gone_player");
    on.t.harness.tap("panel1.avatar_chat");
    EXPECT_TRUE(privateMessages().empty());
    EXPECT_TRUE(toasts().empty());
    EXPECT_DOUBLE_EQ(friendButton(1)->alpha(), 1);
    EXPECT_TRUE(listens(friendButton(1)));
}

// [SECTION] Invite list

TEST_F(FriendsAndInvites, RowsOnlyForUsableNicknamesEvenlySpacedWithTheirPresence) {
    // 511 characters, with tags at the front: long enough to be cut, and a check that tags are
    // shown as plain text.
    const std::string markup = "<b>Bold</b>" + std::string(500, 'x');
    table::Table& screen =
        open({buddy(40, "ali", "Ali", true), buddy(41, "nobody", std::nullopt, true), buddy(42, "blank", "", false),
              buddy(43, "nul", "null", true), buddy(44, "huda", "\xd9\x87\xd8\xaf\xd9\x89", false),  // an Arabic name
              buddy(45, "long", markup, true)});
    // Rows are named after the buddy's user name, not the nickname. Three buddies get none:
    // "nobody" has no nickname, "blank" an empty one, and "nul" the text "null".
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"ali", "huda", "long"}));
    const double h = row("ali")->height();
    // Later rows are placed by this height, so a zero would make the spacing check below mean
    // little.
    ASSERT_GT(h, 0);
    for (int k = 0; k < 3; ++k) {
        const auto& child = screen.inviteBuddiesMc->children()[static_cast<std::size_t>(k)];
        EXPECT_DOUBLE_EQ(child->x(), 1);
        // Each row starts one row height plus 10 below the one before. With a height of 60 the
        // rows would stand at 1, 71 and 141, so a skipped buddy leaves no gap.
        EXPECT_DOUBLE_EQ(child->y(), 1 + (h + 10) * k) << "row " << k;
    }

    // The formats: English with padding, Arabic larger without.
    const table::BuddyItemPlay& ali = *row("ali");
    EXPECT_EQ(ali.txtBox->format().font, "01_english");
    EXPECT_DOUBLE_EQ(ali.txtBox->format().size, 24);
    EXPECT_EQ(ali.txtBox->format().color, 0xB6B69Au);
    EXPECT_DOUBLE_EQ(ali.txtBox->x(), ali.box()->x() + 10);
    // The format follows the script of the name, not the language of the app: this list is in
    // language 1 and still sets huda in the Arabic font.
    const table::BuddyItemPlay& huda = *row("huda");
    EXPECT_EQ(huda.txtBox->format().font, "01_arabic");
    EXPECT_DOUBLE_EQ(huda.txtBox->format().size, 40);
    EXPECT_DOUBLE_EQ(huda.txtBox->x(), huda.box()->x());
    // Keeps the text from taking a press that is meant for the row.
    EXPECT_FALSE(ali.txtBox->mouseEnabled());
    // Markup stays text, and a long name is cut.
    const std::string shown = row("long")->txtBox->text();
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // text begins with the tags.
    EXPECT_EQ(shown.rfind("<b>Bold</b>", 0), 0u);
    // size() counts bytes, which equals the number of characters here because this nickname is
    // plain ASCII.
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(table::BuddyItemPlay::kNameCharacters));

    // Presence: frame 1 online, 2 offline, on the mark and on the button's backing.
    auto frames = [&](const std::string& name) {
        auto* backing = dynamic_cast<platform::MovieClip*>(row(name)->joinBtn()->getChildByName("bg").get());
        return std::pair{row(name)->status()->currentFrame(), backing->currentFrame()};
    };
    EXPECT_EQ(frames("ali"), std::pair(1, 1));
    EXPECT_EQ(frames("huda"), std::pair(2, 2));

    // Huda comes online, Ali goes offline; a buddy without a row changes nothing.
    on.gsvClient->push(platform::gsv::BuddyOnlineStateUpdate{buddy(44, "huda", "\xd9\x87\xd8\xaf\xd9\x89", true)});
    on.gsvClient->push(platform::gsv::BuddyOnlineStateUpdate{buddy(40, "ali", "Ali", false)});
    on.gsvClient->push(platform::gsv::BuddyOnlineStateUpdate{buddy(41, "nobody", std::nullopt, false)});
    // Lets the pushed updates arrive first, so the rows are refreshed from the new presence and
    // not the old one.
    on.t.harness.advance(0);
    // What the connection object does with each presence change while the table is shown.
    for (const char* name : {"huda", "ali", "nobody"}) screen.updateUrBuddysView(name);
    EXPECT_EQ(frames("huda"), std::pair(1, 1));
    EXPECT_EQ(frames("ali"), std::pair(2, 2));
    // The update for "nobody" must not add a row for a buddy who was left out when the list was
    // built.
    EXPECT_EQ(rowNames().size(), 3u);
}

TEST_F(FriendsAndInvites, TheOwnFriendButtonOpensTheListAndCloseHidesIt) {
    table::Table& screen = open({buddy(40, "ali", "Ali", true)});
    EXPECT_FALSE(screen.inviteBuddiesC->visible());
    openList();
    EXPECT_TRUE(screen.inviteBuddiesC->visible());
    EXPECT_TRUE(screen.black_screen->visible());
    on.t.harness.tap("inviteBuddiesC.closeBtn");
    EXPECT_FALSE(screen.inviteBuddiesC->visible());
    EXPECT_FALSE(screen.black_screen->visible());
    // Closing also takes the listener off the close button, so opening the list has to put it on
    // again.
    EXPECT_FALSE(listens(screen.inviteBuddiesC->getChildByName("closeBtn").get()));
    openList();
    EXPECT_TRUE(screen.inviteBuddiesC->visible());
}

TEST_F(FriendsAndInvites, TheRowsScrollThroughTheListsAreaAtEveryLayout) {
    std::vector<Buddy> many;
    // Twelve rows, with every second buddy online, give the list something to scroll.
    for (int k = 0; k < 12; ++k)
        many.push_back(buddy(50 + k, "b" + std::to_string(k), "Buddy " + std::to_string(k), k % 2));
    table::Table& screen = open(many);
    auto area = screen.inviteBuddiesC->getChildByName("msk");
    ASSERT_TRUE(area);
    ASSERT_TRUE(screen.buddyScroll && screen.buddyScroll->attached());
    // The scrolled area is 20 wider than the list's mask but exactly as high, so rows are cut off
    // at its top and bottom edges.
    EXPECT_DOUBLE_EQ(screen.buddyScrollMsk.width, area->width() + 20);
    EXPECT_DOUBLE_EQ(screen.buddyScrollMsk.height, area->height());
    auto* before = screen.buddyScroll.get();
    // Lays the table out directly in portrait, without going through the stage.
    screen.resize(1080, 1920, on.app().scaler);
    EXPECT_NE(screen.buddyScroll.get(), before) << "a new scroller at every layout";
    EXPECT_TRUE(screen.buddyScroll->attached());
}

TEST(FriendsAndInvitesOffline, TheOwnButtonIsDimmedAndTheListNeverOpens) {
    TableOnScreen on;
    table::Table& screen = on.openOffline();
    auto own = screen.panel0->getChildByName("avatar_chat");
    EXPECT_DOUBLE_EQ(own->alpha(), 0.5);
    EXPECT_FALSE(listens(own.get()));
    // Drawing a seat is what arms the add-friend button at an online table. Offline it must leave
    // the button without a listener.
    screen.preparePanel("sit", 1);
    EXPECT_FALSE(listens(screen.panel1->getChildByName("avatar_chat").get()));
    EXPECT_EQ(screen.inviteBuddiesMc->numChildren(), 0);
    EXPECT_FALSE(screen.inviteBuddiesC->visible());
}

// [SECTION] Invitation

TEST_F(FriendsAndInvites, TwoTapsOnARowSendOneInvitationAndOneRecordOfflineBuddiesToo) {
    open({buddy(40, "ali", "Ali", true), buddy(44, "huda", "Huda", false)});
    openList();
    for (const char* name : {"ali", "huda"}) {
        SCOPED_TRACE(name);
        // Forgets the clicks of the previous row, so the check below sees only this row's first
        // tap.
        on.t.harness.sounds().clear();
        on.t.harness.tap(std::string("inviteBuddiesMc.") + name + ".buddybg.joinBtn");
        on.t.harness.advance(0.01);
        EXPECT_EQ(on.t.harness.sounds().played(), std::vector<std::string>{"click"});
        EXPECT_DOUBLE_EQ(row(name)->joinBtn()->alpha(), 0.7);
        EXPECT_FALSE(listens(row(name)->joinBtn()));
        // The second tap comes after the button has lost its listener. The harness still requires
        // that the press can reach it, so a missing second message is not due to a covered button.
        on.t.harness.tap(std::string("inviteBuddiesMc.") + name + ".buddybg.joinBtn");
        on.t.harness.advance(0.5);
    }
    const auto sent = privateMessages();
    // Four taps, two messages. They come in the order of the rows tapped: ali with id 40, then
    // huda with id 44, who is offline and is invited all the same.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].message, "Invite Play");
    EXPECT_EQ(sent[0].recipientId, 40);
    EXPECT_EQ(sent[1].recipientId, 44);
    const auto records = on.t.harness.http().requestsTo(inviteAddress());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(queryValue(records[0].request, "sender"), "12");
    // The record names the buddy by user name, while the private message addresses him by id.
    EXPECT_EQ(queryValue(records[0].request, "reciever"), "ali");
    EXPECT_EQ(queryValue(records[0].request, "tableid"), std::to_string(TableOnScreen::kTableRoom));
    EXPECT_EQ(queryValue(records[1].request, "reciever"), "huda");
    bool authorised = false;
    // Goes through all the headers, as the order in which they are sent does not matter.
    for (const auto& [k, v] : records[0].request.headers)
        authorised |= k == "Authorization" && v == "Bearer session-of-sami";
    EXPECT_TRUE(authorised);
    // The rows keep their presence; nothing was shown.
    EXPECT_EQ(row("huda")->status()->currentFrame(), 2);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(FriendsAndInvites, AFailedRecordShowsNothing) {
    open({buddy(40, "ali", "Ali", true)});
    // Routes the address again after open() has set up a success, so the record now fails with a
    // 500.
    on.t.harness.http().route(platform::HttpMethod::Get, inviteAddress(),
                              platform::FakeHttpClient::Response::text("down", 500),
                              platform::FakeHttpClient::Match::Prefix);
    openList();
    // Counted before the tap, so that the check concerns only dialogs the failed record might
    // bring up.
    const std::size_t dialogs = on.t.harness.dialogs().shown().size();
    on.t.harness.tap("inviteBuddiesMc.ali.buddybg.joinBtn");
    on.t.harness.advance(1);
    // The message to the buddy goes out although the record fails: neither waits for the other to
    // succeed.
    EXPECT_EQ(privateMessages().size(), 1u);
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(on.t.harness.dialogs().shown().size(), dialogs);
}

// [SECTION] Pictures

using Shot = tabletest::LanguageShot;

class FriendsAndInvitesShots : public FriendsAndInvites, public ::testing::WithParamInterface<Shot> {
protected:
    FriendsAndInvitesShots() : FriendsAndInvites(GetParam().w, GetParam().h) {}
};

TEST_P(FriendsAndInvitesShots, TheInviteListOverTheTable) {
    const Shot shot = GetParam();
    support::OffscreenTarget target{shot.w, shot.h, support::TextLayout::Fonts};
    ASSERT_TRUE(target.ok());
    open({buddy(40, "ali", "Ali Ben Salah", true), buddy(44, "huda", "\xd9\x87\xd8\xaf\xd9\x89", false),
          buddy(45, "omar", "Omar", true), buddy(46, "sara", "Sara K.", false)},
         shot.lang);
    openList();
    // One row is used before the picture is taken, so it shows a dimmed button beside the fresh
    // ones.
    on.t.harness.tap("inviteBuddiesMc.omar.buddybg.joinBtn");
    on.t.harness.advance(0.5);
    target.draw(on.t.harness.stage());
    target.saveShot(std::string("invite-") + shot.name + ".png");

    // The rows lie inside the list's window, on the screen.
    const platform::Rect window = on.screen->inviteBuddiesC->getBounds(&on.t.harness.stage());
    EXPECT_GE(window.x, 0);
    // Half a pixel is allowed on the right, since scaled widths need not come out whole.
    EXPECT_LE(window.x + window.width, shot.w + 0.5);
    for (const char* name : {"ali", "huda", "omar", "sara"}) {
        const platform::Rect r = row(name)->getBounds(&on.t.harness.stage());
        EXPECT_GE(r.x, window.x) << name;
        EXPECT_LE(r.x + r.width, window.x + window.width + 0.5) << name;
        // Four rows must fit into the window without scrolling, so the last one has to end above
        // its lower edge.
        EXPECT_LE(r.y + r.height, window.y + window.height) << name;
    }
    // The online mark is green.
    const platform::Rect mark = row("ali")->status()->getBounds(&on.t.harness.stage());
    EXPECT_GT(target.count(static_cast<int>(mark.x), static_cast<int>(mark.y), static_cast<int>(mark.width),
                           static_cast<int>(mark.height), {0x99, 0xFF, 0x00}, 60),
              20);
}

INSTANTIATE_TEST_SUITE_P(Table, FriendsAndInvitesShots, tabletest::kLanguageShots, tabletest::languageShotName);
// The list on the longest screens, where the window is scaled the most.
INSTANTIATE_TEST_SUITE_P(TableLong, FriendsAndInvitesShots,
                         ::testing::Values(Shot{2400, 1080, 1, "wide-en"}, Shot{1080, 2400, 2, "tall-ar"}),
                         tabletest::languageShotName);

}  // namespace

// [SECTION] Against the web services

#include "support/RealServices.h"
#include "tests/server/web/WebFixture.h"

namespace {

// Runs the same invitation against the real web service, with accounts and sessions made directly
// on the server.
class FriendsAndInvitesOnServer : public webtest::WebFixture {
protected:
    webtest::Player player(const std::string& name) {
        const std::int64_t id = onServer([&] {
            const auto made = accounts->createAccount(name + "@players.test", name, "$argon2id$unused", now);
            accounts->activate(made);
            return made;
        });
        // The session is issued without a login, so the password text given to the account plays
        // no part in the test.
        return {id, sessions->issue(id).token};
    }
    std::size_t invitationsOf(const webtest::Player& receiver) {
        // Reads up to ten invitations, enough to notice a second one where one is expected.
        return onServer([&] { return accounts->invitationsFor(receiver.id, 0, 10).size(); });
    }
};

TEST_F(FriendsAndInvitesOnServer, TwoTapsOnARowLeaveOneInvitationForTheBuddy) {
    const webtest::Player sami = player("Sami");
    const webtest::Player omar = player("Omar");
    // Seats Sami on the server at the same room that the client will name as the table in its
    // invitation.
    tables.seat(TableOnScreen::kTableRoom, sami.id);

    TableOnScreen on(support::realServicesOptions(port));
    // On the game server a player's user name is his account id.
    on.buddies = {buddy(7, std::to_string(omar.id), "Omar", false)};
    table::Table& screen = on.openOnline({}, 0);
    // Replaces the player's id and session with those of the server's account, so that the request
    // is made as Sami.
    on.app().playerFbId = std::to_string(sami.id);
    on.gsv().sessionToken = sami.session;
    on.t.harness.tap("panel0.avatar_chat");
    const std::string joinBtn = "inviteBuddiesMc." + std::to_string(omar.id) + ".buddybg.joinBtn";
    on.t.harness.tap(joinBtn);
    // The second tap goes to the button's centre by coordinates, so the test does not depend on
    // whether the used button still takes taps.
    const platform::Rect box = screen.buddyRow(std::to_string(omar.id))->joinBtn()->getBounds(&on.t.harness.stage());
    on.t.harness.tapAt(box.x + box.width / 2, box.y + box.height / 2);

    // The server answers over a real socket, so the test waits until the invitation is there and
    // does not count on a fixed time.
    ASSERT_TRUE(support::turnUntil(on.t.harness, [&] { return invitationsOf(omar) > 0; }));
    // Runs on a little after the first invitation, so that a second one from the other tap would
    // have a chance to show up in the count.
    on.t.harness.advance(1);
    EXPECT_EQ(invitationsOf(omar), 1u);
    const auto rows = onServer([&] { return accounts->invitationsFor(omar.id, 0, 10); });
    EXPECT_EQ(rows[0].tableId, TableOnScreen::kTableRoom);
    EXPECT_EQ(rows[0].senderName, "Sami");
    EXPECT_EQ(on.gsvClient->sent<platform::gsv::PrivateMessageRequest>().size(), 1u);
}

}  // namespace
