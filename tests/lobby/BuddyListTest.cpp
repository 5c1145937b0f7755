// Home's buddy rows and the joins they lead to: rows only for buddies with a nickname, drawn 1 s after "homeChat"
// is joined; the online look and the armed join; where a buddy's join goes (gone, at Home, a password, the first free
// slot, full); and the badge that counts "Invite Play". Against the recording client, and at a real zone.
//
// Index:
//   [SECTION] Fixture
//   [SECTION] Rows
//   [SECTION] Joins
//   [SECTION] Invitations arriving
//   [SECTION] At a real zone

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "lobby/HomeBuddies.h"
#include "shell/DialogIds.h"

namespace lobbytest {
namespace {

namespace ids = shell::dialog_ids;
using lobby::BuddyRow;

// [SECTION] Fixture

gsv::Buddy buddy(int id, const std::string& name, std::optional<std::string> nickname, bool online,
                 std::optional<std::string> state = std::nullopt) {
    gsv::Buddy b;
    b.id = id;
    b.name = name;
    b.online = online;
    if (nickname) b.variables.putText(std::string(gsv::kBuddyNickname), *nickname);
    if (state) b.variables.putText(std::string(gsv::kBuddyState), *state);
    return b;
}

gsv::Room table(int id, const std::vector<int>& taken, bool password = false) {
    return lobbytest::tableRoom(id, "Table " + std::to_string(id), taken, password);
}

constexpr int kLobbyRoom = 1;

// Home on the recording client, logged in with `buddies` in the buddy list and "homeChat" joined; the rooms the
// client knows come with the first list search.
struct BuddyHome {
    explicit BuddyHome(std::vector<gsv::Buddy> buddies, int lang = 1) {
        f.app->lang = lang;
        f.app->addScreen("Home");
        f.advance(0.001);
        pushHomeLogin(*f.recording(), "dev1", {}, std::move(buddies));
        f.advance(0.01);
    }
    void drawn(std::vector<gsv::Room> rooms = {}) {
        f.advance(1.0);
        f.recording()->push(gsv::RoomFindResult{std::move(rooms)});
        f.advance(0.01);
    }
    BuddyRow* row(const std::string& name) {
        return dynamic_cast<BuddyRow*>(f.home()->buddyListMc->getChildByName(name).get());
    }
    std::vector<BuddyRow*> rows() {
        std::vector<BuddyRow*> out;
        for (const auto& child : f.home()->buddyListMc->children())
            if (auto* r = dynamic_cast<BuddyRow*>(child.get())) out.push_back(r);
        return out;
    }
    static int frameOf(BuddyRow& r, std::string_view path) {
        auto* clip = dynamic_cast<platform::MovieClip*>(r.buddybg->find(path));
        return clip ? clip->currentFrame() : 0;
    }
    // A click on the row's join button, as a tap delivers it.
    void clickJoin(const std::string& name) {
        BuddyRow* r = row(name);
        ASSERT_NE(r, nullptr) << name;
        platform::Event click(platform::events::click);
        r->joinBtn()->dispatchEvent(click);
        f.advance(0.01);
    }
    // The joins of tables, by room id (the lobby room is joined by name).
    std::vector<gsv::JoinRoomRequest> joins() {
        std::vector<gsv::JoinRoomRequest> out;
        for (const auto& j : f.recording()->sent<gsv::JoinRoomRequest>())
            if (std::holds_alternative<int>(j.room)) out.push_back(j);
        return out;
    }
    const platform::RecordingDialogs::Shown* notice() { return f.harness.dialogs().last(ids::kNotice); }

    LobbyFixture f{LobbyFixture::Server::Recording};
};

// [SECTION] Rows

TEST(BuddyList, RowsOnlyForNicknamesOneSecondAfterTheLobbyRoomIsJoined) {
    BuddyHome h({buddy(2, "dev2", "Mona", true), buddy(3, "dev3", std::nullopt, true), buddy(4, "dev4", "null", true),
                 buddy(5, "dev5", "", false), buddy(6, "dev6", "<b>Lina</b>", false),
                 buddy(7, "dev7", std::string(60, 'n'), true)});
    h.f.advance(0.9);
    EXPECT_TRUE(h.rows().empty());
    EXPECT_TRUE(h.f.recording()->sent<gsv::FindRoomsRequest>().empty());
    h.f.advance(0.2);
    const auto rows = h.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2]->txtBox->text(), std::string(lobby::kBuddyNameChars, 'n')) << "a long nickname is clipped";
    EXPECT_EQ(rows[0]->name(), "dev2");
    EXPECT_EQ(rows[1]->name(), "dev6");
    EXPECT_EQ(rows[0]->txtBox->text(), "Mona");
    EXPECT_EQ(rows[1]->txtBox->text(), "<b>Lina</b>") << "shown as it is, never as markup";
    EXPECT_DOUBLE_EQ(rows[0]->y(), 0);
    EXPECT_DOUBLE_EQ(rows[1]->y(), rows[0]->height() + lobby::kBuddyRowGap);
    // Every buddy is kept for the friends filter, with or without a row; then the first search goes.
    EXPECT_EQ(h.f.lobby().friendsArray.size(), 6u);
    EXPECT_EQ(h.f.recording()->sent<gsv::FindRoomsRequest>().size(), 1u);
    // The text lies over the row's name box, padded.
    auto box = rows[0]->buddybg->getChildByName("box");
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(rows[0]->txtBox->x(), box->x() + lobby::kBuddyTextPadding);
    EXPECT_DOUBLE_EQ(rows[0]->txtBox->width(), box->width() - 2 * lobby::kBuddyTextPadding);
    EXPECT_EQ(rows[0]->txtBox->format().color, lobby::kBuddyTextColor);
}

TEST(BuddyList, OnlineArmsTheJoinAndOfflineDisarmsIt) {
    BuddyHome h({buddy(2, "dev2", "Mona", false, "40")});
    h.drawn({table(40, {})});
    BuddyRow* r = h.row("dev2");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(BuddyHome::frameOf(*r, "status"), 2);
    EXPECT_EQ(BuddyHome::frameOf(*r, "joinBtn.bg"), 2);
    h.clickJoin("dev2");
    EXPECT_TRUE(h.joins().empty()) << "an offline buddy's join is inert";

    h.f.recording()->push(gsv::BuddyOnlineStateUpdate{buddy(2, "dev2", "Mona", true, "40")});
    h.f.advance(0.01);
    EXPECT_EQ(BuddyHome::frameOf(*r, "status"), 1);
    EXPECT_EQ(BuddyHome::frameOf(*r, "joinBtn.bg"), 1);
    h.clickJoin("dev2");
    ASSERT_EQ(h.joins().size(), 1u);
    EXPECT_EQ(h.joins()[0].room, (std::variant<int, std::string>(40)));

    h.f.recording()->push(gsv::RoomJoinError{gsv::GsvError{22, "refused"}});
    h.f.advance(0.01);
    h.f.recording()->push(gsv::BuddyOnlineStateUpdate{buddy(2, "dev2", "Mona", false, "40")});
    h.f.advance(0.01);
    EXPECT_EQ(BuddyHome::frameOf(*r, "status"), 2);
    h.clickJoin("dev2");
    EXPECT_EQ(h.joins().size(), 1u);
    // A buddy without a row changes nothing.
    h.f.recording()->push(gsv::BuddyOnlineStateUpdate{buddy(9, "dev9", std::nullopt, true)});
    h.f.advance(0.01);
    EXPECT_EQ(h.rows().size(), 1u);
}

// [SECTION] Joins

TEST(BuddyJoin, WhereABuddysJoinGoes) {
    struct Case {
        std::string name;
        std::optional<std::string> state;
        std::vector<gsv::Room> rooms;
        int lang;
        std::string notice;  // "" none
        int slot;            // 0: no join
    };
    const std::vector<Case> cases{
        {"slot 1 free", "40", {table(40, {})}, 1, "", 1},
        {"slot 1 taken", "40", {table(40, {1})}, 1, "", 2},
        {"only slot 4", "40", {table(40, {1, 2, 3})}, 1, "", 4},
        {"full", "40", {table(40, {1, 2, 3, 4})}, 1, "The table is full!!", 0},
        {"full, Arabic", "40", {table(40, {1, 2, 3, 4})}, 2, "اللعبة مكتملة حالياً .. لايمكن اضافة لاعب جديد اليها", 0},
        {"gone", "41", {table(40, {})}, 1, "Table session ended", 0},
        {"gone, Arabic", "41", {table(40, {})}, 2, "لقد انتهت اللعبة ولايمكنك الانضمام اليها", 0},
        {"no room id", "homeChat!", {table(40, {})}, 1, "Table session ended", 0},
        {"no state", std::nullopt, {table(40, {})}, 1, "Table session ended", 0},
        {"at Home", std::to_string(kLobbyRoom), {}, 1, "Your friend is online but doesn't joined a table yet!!", 0},
        {"at Home, Arabic", std::to_string(kLobbyRoom), {}, 2, "صديقك الان غير منضم لاي لعبة", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuddyHome h({buddy(2, "dev2", "Mona", true, c.state)}, c.lang);
        h.drawn(c.rooms);
        h.clickJoin("dev2");
        const auto* shown = h.notice();
        if (c.notice.empty()) {
            EXPECT_EQ(shown, nullptr);
        } else {
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->message, c.notice);
        }
        if (!c.slot) {
            EXPECT_TRUE(h.joins().empty());
            continue;
        }
        ASSERT_EQ(h.joins().size(), 1u);
        EXPECT_EQ(h.joins()[0].password, "");
        EXPECT_EQ(h.f.gsv().myChair, c.slot - 1);
        EXPECT_EQ(h.f.gsv().player_position, "position" + std::to_string(c.slot));
        EXPECT_FALSE(h.f.home()->black_screen->visible()) << "no dimmer for a buddy's join";
    }
}

TEST(BuddyJoin, APasswordTableAsksFirstAndOkayJoinsWithTheTypedText) {
    BuddyHome h({buddy(2, "dev2", "Mona", true, "40")});
    h.drawn({table(40, {1}, true)});
    h.clickJoin("dev2");
    EXPECT_TRUE(h.joins().empty());
    ASSERT_NE(h.f.harness.dialogs().open(ids::kTablePassword), nullptr);
    ASSERT_TRUE(h.f.harness.dialogs().press(ids::kTablePassword, 1, "s3cret"));
    h.f.advance(0.01);
    ASSERT_EQ(h.joins().size(), 1u);
    EXPECT_EQ(h.joins()[0].room, (std::variant<int, std::string>(40)));
    EXPECT_EQ(h.joins()[0].password, "s3cret");
    EXPECT_EQ(h.f.gsv().player_position, "position2");
}

// [SECTION] Invitations arriving

TEST(BuddyInvitations, EachInvitePlayCountsAndShakesFromRest) {
    BuddyHome h({});
    h.drawn();
    h.f.app->challengesConuter = 4;
    const int shakesBefore = static_cast<int>(h.f.harness.sounds().played().size());
    for (int i = 0; i < 3; ++i) {
        h.f.recording()->push(gsv::PrivateMessage{gsv::User{12, "dev2"}, "Invite Play&Mona", {}});
        h.f.advance(0.05);
    }
    EXPECT_EQ(h.f.app->challengesConuter, 7);
    auto* badge = lobby::Home::partOf(h.f.home()->homeBarMc, "chalengeBtn.notifyMc");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->visible());
    auto* text = dynamic_cast<platform::TextField*>(badge->find("txt"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "7");
    EXPECT_EQ(static_cast<int>(h.f.harness.sounds().played().size()) - shakesBefore, 3);
    // Every shake ends where the button rests.
    h.f.advance(1);
    auto* button = lobby::Home::partOf(h.f.home()->homeBarMc, "chalengeBtn");
    EXPECT_DOUBLE_EQ(button->x(), h.f.home()->chalengeBtnRestX());
}

}  // namespace
}  // namespace lobbytest

// [SECTION] At a real zone

namespace lobbytest {
namespace {

TEST(BuddiesAtTheZone, RowsFollowPresenceAndTheJoinReachesABuddysPasswordTable) {
    LobbyFixture f(LobbyFixture::Server::Zone);
    for (const char* buddyId : {"dev2", "dev3"}) {
        f.zone->accounts.addBuddy("dev1", buddyId);
        f.zone->accounts.addBuddy(buddyId, "dev1");
    }
    f.openHome();
    f.advance(1.1);
    auto row = [&](const std::string& name) {
        return dynamic_cast<BuddyRow*>(f.home()->buddyListMc->getChildByName(name).get());
    };
    ASSERT_NE(row("dev2"), nullptr);
    ASSERT_NE(row("dev3"), nullptr);
    EXPECT_EQ(row("dev2")->txtBox->text(), "Player 2");
    EXPECT_FALSE(row("dev2")->shownOnline());
    EXPECT_FALSE(row("dev3")->shownOnline());

    // B comes online: its row lights up and its join is armed.
    TableHost b(f.harness.loop(), *f.zone, "dev2");
    f.advance(0.1);
    b.client().initBuddyList();
    f.advance(0.1);
    b.client().setBuddyPresence(gsv::BuddyPresence::Online);
    f.advance(0.1);
    EXPECT_TRUE(row("dev2")->shownOnline());
    EXPECT_FALSE(row("dev3")->shownOnline());

    // B at a table with a password: A's join asks for it, and the password takes A to that table.
    b.open("Table Player 2", "pw");
    f.advance(0.2);
    ASSERT_NE(b.roomId(), 0);
    gsv::GsvObject state;
    state.putText(std::string(gsv::kBuddyState), std::to_string(b.roomId()));
    b.client().setBuddyVariables(state);
    f.advance(2.5);
    ASSERT_TRUE(f.app->gameClient()->roomById(b.roomId())) << "A's client knows B's table";
    platform::Event click(platform::events::click);
    row("dev2")->joinBtn()->dispatchEvent(click);
    f.advance(0.01);
    ASSERT_NE(f.harness.dialogs().open(shell::dialog_ids::kTablePassword), nullptr);
    ASSERT_TRUE(f.harness.dialogs().press(shell::dialog_ids::kTablePassword, 1, "pw"));
    f.advance(0.5);
    EXPECT_EQ(f.app->current_layout, "table");
    EXPECT_EQ(f.gsv().myChair, 1);
}

}  // namespace
}  // namespace lobbytest

namespace lobbytest {
namespace {

TEST(BuddyList, TheSocialFriendsAreAskedForAsBuddiesAndAnEmailLoginAsksForNone) {
    for (const bool social : {true, false}) {
        SCOPED_TRACE(social);
        LobbyFixture f(LobbyFixture::Server::Recording);
        if (social) f.app->buddyListArray = {"1001", "1002"};
        f.openHome();
        std::vector<std::string> asked;
        for (const auto& r : f.recording()->sent<gsv::AddBuddyRequest>()) asked.push_back(r.name);
        const std::vector<std::string> expected =
            social ? std::vector<std::string>{"1001", "1002"} : std::vector<std::string>{};
        EXPECT_EQ(asked, expected);
    }
}

}  // namespace
}  // namespace lobbytest
