// Taking a seat, quick play, creating a table and the join report.
//
// Index:
//   [SECTION] Seat orders
//   [SECTION] Quick play
//   [SECTION] Creation
//   [SECTION] At a real zone

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "connection/TableParts.h"
#include "shell/DialogIds.h"
#include "table/Table.h"

namespace lobbytest {
namespace {

namespace ids = shell::dialog_ids;

// This two-argument form hides the fixture's function of the same name for unqualified calls in
// this file. The lobbytest:: in front is therefore needed: without it the call would find this
// function again and fail to compile with three arguments.
gsv::Room tableRoom(int id, const std::vector<int>& taken) {
    return lobbytest::tableRoom(id, "Table " + std::to_string(id), taken);
}

// [SECTION] Seat orders

TEST(TableJoin, ASeatTapTakesTheFirstFreeSlotInThePositionsOrder) {
    // A tapped position is a wish, not a demand: its own slot is tried first and then the others
    // in an order that depends on the position. The table of cases fixes that order by filling the
    // preferred slots one after another.
    struct Case {
        int position;
        std::vector<int> taken;
        int joined;  // 0: nothing sent
    };
    // Read the orders off the cases. Position 3 tries 3, 2, 1, 4: with 3 taken it gives 2, with 3
    // and 2 taken it gives 1, and 4 is left for last. Position 4 tries 4, 2, 3, 1, so it goes to 2
    // before its neighbour 3. Position 2 falls back to 1 before 3.
    const Case cases[] = {
        {1, {}, 1},  {1, {1}, 2},       {1, {1, 2, 3}, 4},    {2, {}, 2},           {2, {2}, 1}, {2, {1, 2}, 3},
        {3, {}, 3},  {3, {3, 2}, 1},    {3, {3}, 2},          {3, {1, 2, 3}, 4},    {4, {}, 4},  {4, {4, 2}, 3},
        {4, {4}, 2}, {4, {2, 3, 4}, 1}, {1, {1, 2, 3, 4}, 0}, {4, {1, 2, 3, 4}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position) + ", taken " + std::to_string(c.taken.size()));
        // A new Home for each case keeps the recorded joins and the chair of one case out of the
        // next. The room is the one row of the list, hence row 0 in the calls below.
        ListedHome h({tableRoom(40, c.taken)});
        ASSERT_EQ(h.f.rows().size(), 1u);
        switch (c.position) {
            case 1:
                h.f.lobby().table_player_01_clicked(0);
                break;
            case 2:
                h.f.lobby().table_player_02_clicked(0);
                break;
            case 3:
                h.f.lobby().table_player_03_clicked(0);
                break;
            default:
                h.f.lobby().table_player_04_clicked(0);
        }
        const auto joins = h.joins();
        // With four slots taken the tap must leave no trace. A dimmed screen with no join under
        // way would have no answer coming to clear it.
        if (c.joined == 0) {
            EXPECT_TRUE(joins.empty());
            EXPECT_FALSE(h.dimmed());
            continue;
        }
        ASSERT_EQ(joins.size(), 1u);
        // The variant is spelled out because a join may name its room by id or by text; the lobby
        // has to use the id.
        EXPECT_EQ(joins[0].room, (std::variant<int, std::string>(40)));
        EXPECT_EQ(joins[0].password, "");
        // The position sent along is that of the slot found, not of the seat tapped, and the two
        // fields count differently: player_position from 1, myChair from 0. Position 3 with 3
        // taken gives "position2" and chair 1.
        EXPECT_EQ(h.f.gsv().player_position, "position" + std::to_string(c.joined));
        EXPECT_EQ(h.f.gsv().myChair, c.joined - 1);
        EXPECT_TRUE(h.dimmed());
    }
}

// Two ways for a seat to have no room behind it: row 0 was listed but its room has since been
// removed, and row 7 was never there. Both handlers must return before they send a join or dim the
// screen.
TEST(TableJoin, ASeatOfARoomTheClientNoLongerKnowsSendsNothing) {
    ListedHome h({tableRoom(40, {})});
    h.f.recording()->push(gsv::RoomRemoved{tableRoom(40, {})});
    h.f.advance(0.01);
    h.f.lobby().chair1ClickedHandeler(0, "");
    h.f.lobby().chair2ClickedHandeler(7, "");
    EXPECT_TRUE(h.joins().empty());
    EXPECT_FALSE(h.dimmed());
}

// The tap on a locked row sends nothing by itself; the join waits for the dialog's answer and
// takes the typed text as its password. Slot 1 is taken but slot 3 is free, so the tapped position
// is also the one joined.
TEST(TableJoin, ALockedRowAsksForThePasswordAndTheAnswerJoinsWithIt) {
    gsv::Room locked = tableRoom(40, {1});
    locked.hasPassword = true;
    ListedHome h({locked});
    h.f.harness.tap("join03");
    EXPECT_TRUE(h.joins().empty());
    ASSERT_NE(h.f.harness.dialogs().open(ids::kTablePassword), nullptr);
    h.f.harness.dialogs().press(ids::kTablePassword, 1, "s3cret");
    h.f.advance(0.01);
    ASSERT_EQ(h.joins().size(), 1u);
    EXPECT_EQ(h.joins()[0].password, "s3cret");
    EXPECT_EQ(h.f.gsv().player_position, "position3");
}

// The second tap is for another room, so it is the join still under way that stops it and not a
// check on the same table. The join error has to lift that lock and the dimming together, or the
// lobby would take no further tap.
TEST(TableJoin, OneJoinAtATime) {
    ListedHome h({tableRoom(40, {}), tableRoom(41, {})});
    h.f.lobby().chair1ClickedHandeler(0, "");
    h.f.lobby().chair1ClickedHandeler(1, "");
    EXPECT_EQ(h.joins().size(), 1u);
    h.f.recording()->push(gsv::RoomJoinError{gsv::GsvError{22, "full"}});
    h.f.advance(0.01);
    EXPECT_FALSE(h.dimmed());
    h.f.lobby().chair1ClickedHandeler(1, "");
    EXPECT_EQ(h.joins().size(), 2u) << "the error ends the first";
}

// [SECTION] Quick play

TEST(TableJoin, QuickPlaySkipsAFullTableAndJoinsTheNextAtItsFirstFreeSlot) {
    ListedHome h({});
    h.f.lobby().AutoJoin();
    EXPECT_TRUE(h.f.gsv().autoJoin);
    const auto search = h.f.recording()->lastSent<gsv::FindRoomsRequest>();
    ASSERT_TRUE(search);
    // Quick play asks for no limit, where the list asks for 15. It goes through the found rooms
    // itself and skips those without a free slot, so the first rooms may all be of no use to it.
    EXPECT_EQ(search->limit, std::nullopt);
    EXPECT_TRUE(search->expression.matches(tableRoom(50, {1})));
    gsv::Room ended = tableRoom(50, {1});
    ended.variables.putInt("end", 1);
    EXPECT_FALSE(search->expression.matches(ended)) << "an ended table takes no seat";
    // A locked table is kept out by the expression itself, so quick play never has to ask for a
    // password.
    gsv::Room locked = tableRoom(50, {1});
    locked.hasPassword = true;
    EXPECT_FALSE(search->expression.matches(locked));

    // The full table is put first on purpose: the client has to look at the slots of each room and
    // not just take the first. Room 51 has slots 1 and 3 taken, so the first free one is 2, which
    // is chair 1 counted from 0.
    h.f.recording()->push(gsv::RoomFindResult{{tableRoom(50, {1, 2, 3, 4}), tableRoom(51, {1, 3})}});
    h.f.advance(0.01);
    ASSERT_EQ(h.joins().size(), 1u);
    EXPECT_EQ(h.joins()[0].room, (std::variant<int, std::string>(51)));
    EXPECT_EQ(h.f.gsv().player_position, "position2");
    EXPECT_EQ(h.f.gsv().myChair, 1);
    // The result uses up quick play's turn. If the flag stayed set, the next list result would be
    // taken for another quick play.
    EXPECT_FALSE(h.f.gsv().autoJoin);
}

TEST(TableJoin, QuickPlayWithNothingFoundSaysSoInBothLanguages) {
    for (int lang : {1, 2}) {
        SCOPED_TRACE(lang);
        ListedHome h({});
        h.f.app->lang = lang;
        h.f.lobby().AutoJoin();
        // The result is not empty, but its one table is full. That must count as nothing found,
        // just as an empty answer would.
        h.f.recording()->push(gsv::RoomFindResult{{tableRoom(50, {1, 2, 3, 4})}});
        h.f.advance(0.01);
        EXPECT_TRUE(h.joins().empty());
        const auto* shown = h.f.harness.dialogs().last(ids::kNotice);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->title, lang == 1 ? "Sorry" : "نتيجة البحث");
        EXPECT_EQ(shown->message, lang == 1 ? "No Game Found .. Please try again..."
                                            : "لا يوجد حاليا اي لعبة يمكنك الانضمام لها .. حاول مره اخرى");
    }
}

TEST(TableJoin, ALateQuickPlayResultDisarmsQuickPlayAndAJoinErrorArmsItAgain) {
    ListedHome h({});
    auto* play = lobby::Home::partOf(h.f.home()->create_table_mc, "user.btn_table_play");
    ASSERT_NE(play, nullptr);
    h.f.harness.tap("btn_table_play");
    // Home locks the button for a while after the tap. Waiting until that is over makes sure that
    // the disabled state checked further down comes from the result and not from the tap.
    h.f.advance(2.5);
    ASSERT_TRUE(play->mouseEnabled()) << "Home's lock is over";
    h.f.recording()->push(gsv::RoomFindResult{{tableRoom(70, {1})}});
    h.f.advance(0.01);
    ASSERT_EQ(h.joins().size(), 1u);
    EXPECT_FALSE(play->mouseEnabled()) << "quick play found its table";
    // The failed join has to undo what the result did to the button, or quick play would stay dead
    // until something else armed it.
    h.f.recording()->push(gsv::RoomJoinError{gsv::GsvError{22, "the room is full"}});
    h.f.advance(0.01);
    EXPECT_TRUE(play->mouseEnabled()) << "after the error quick play works again";
}

// Results do not say which search they belong to, so the lobby keeps the waiting searches in order
// and gives each answer to the oldest. autoJoin tells whether that oldest one is quick play.
TEST(TableJoin, AListResultBetweenQuickPlayAndItsResultDoesNotSwallowIt) {
    ListedHome h({tableRoom(60, {})});
    h.f.lobby().AutoJoin();
    h.f.lobby().searchRooms("", "");
    EXPECT_TRUE(h.f.gsv().autoJoin) << "the oldest search waiting is quick play";
    // The answers come in the order the searches went.
    h.f.recording()->push(gsv::RoomFindResult{{tableRoom(61, {})}});
    h.f.advance(0.01);
    // Quick play has had its answer, so the list search is now the oldest one waiting and the flag
    // follows it to false.
    EXPECT_FALSE(h.f.gsv().autoJoin);
    ASSERT_EQ(h.joins().size(), 1u);
    EXPECT_EQ(h.joins()[0].room, (std::variant<int, std::string>(61)));
    // Both rooms here have free seats, so if this answer were taken for quick play it would ask
    // for a second join. It has to become two rows instead, in place of the one listed at the
    // start.
    h.f.recording()->push(gsv::RoomFindResult{{tableRoom(62, {}), tableRoom(63, {})}});
    h.f.advance(0.01);
    EXPECT_EQ(h.f.rows().size(), 2u) << "the list's own answer builds the list";
    EXPECT_EQ(h.joins().size(), 1u);
}

// A refusal arrives as a result that carries an error and no rooms. It must take one search off
// the queue like any other answer; otherwise each later answer would go to the search before its
// own. Both orders are run, because the mistake shows differently in each.
TEST(TableJoin, ARefusedSearchTakesItsOwnTurnAndSaysNothing) {
    struct Case {
        const char* what;
        bool quickPlayFirst;
    };
    for (const Case& c :
         {Case{"quick play refused, the list answered", true}, Case{"the list refused, quick play answered", false}}) {
        SCOPED_TRACE(c.what);
        ListedHome h({});
        if (c.quickPlayFirst) {
            h.f.lobby().AutoJoin();
            h.f.lobby().searchRooms("", "");
        } else {
            h.f.lobby().searchRooms("", "");
            h.f.lobby().AutoJoin();
        }
        // Counted before the refusal, so that dialogs shown earlier do not matter. An empty room
        // list without a look at the error would bring up quick play's notice that no game was
        // found.
        const std::size_t dialogs = h.f.harness.dialogs().shown().size();
        h.f.recording()->push(gsv::RoomFindResult{{}, gsv::GsvError{50, "too many searches"}});
        h.f.advance(0.01);
        EXPECT_EQ(h.f.harness.dialogs().shown().size(), dialogs) << "a refusal is not a search that found nothing";
        // With quick play first, the refusal was its answer and the list is next: false. With the
        // list first, quick play has moved to the front: true.
        EXPECT_EQ(h.f.gsv().autoJoin, !c.quickPlayFirst) << "the next answer is the other search's";
        // The same two rooms are pushed in both orders; the search whose turn it is decides
        // whether they become two rows or one join at room 61.
        h.f.recording()->push(gsv::RoomFindResult{{tableRoom(61, {}), tableRoom(62, {})}});
        h.f.advance(0.01);
        if (c.quickPlayFirst) {
            EXPECT_TRUE(h.joins().empty()) << "the list's answer joins nothing";
            EXPECT_EQ(h.f.rows().size(), 2u) << "it builds the list";
        } else {
            ASSERT_EQ(h.joins().size(), 1u) << "quick play's answer joins its table";
            EXPECT_EQ(h.joins()[0].room, (std::variant<int, std::string>(61)));
        }
        EXPECT_TRUE(h.f.lobby().pendingSearches().empty());
    }
}

// [SECTION] Creation

TEST(TableJoin, ADoubleTapMakesOneTableNamedByUserAndMilliseconds) {
    // Both taps come with no time between them and no answer from the server, so the second must
    // be stopped by the creation already under way.
    ListedHome h({});
    h.f.gsv().username = "dev1";
    h.f.lobby().create_room_clicked();
    h.f.lobby().create_room_clicked();
    const auto made = h.f.recording()->sent<gsv::CreateRoomRequest>();
    ASSERT_EQ(made.size(), 1u);
    const auto& s = made[0].settings;
    // The name is the user name followed directly by the clock's milliseconds, with nothing in
    // between: "dev1" and 1767000000123.
    EXPECT_EQ(s.name, "dev11767000000123");
    EXPECT_EQ(s.maxUsers, 4);
    EXPECT_EQ(s.maxSpectators, 0);
    EXPECT_TRUE(s.isGame);
    EXPECT_EQ(s.maxVariables, 200);
    EXPECT_EQ(s.groupId, "default");
    EXPECT_EQ(s.password, "");
    ASSERT_TRUE(s.extension);
    EXPECT_EQ(s.extension->id, "myOrvantaDemo");
    EXPECT_EQ(s.extension->className, "com.qev.games.OrvantaExtension");
    EXPECT_EQ(made[0].join, gsv::JoinOnCreation::Yes);
    EXPECT_TRUE(h.f.gsv().room_creator);
    EXPECT_EQ(h.f.gsv().myChair, 0);
    ASSERT_NE(h.f.harness.dialogs().open(ids::kProgress), nullptr);
    EXPECT_EQ(h.f.harness.dialogs().open(ids::kProgress)->message, "Prepare Your Table ...");
    auto& store = h.f.harness.storage().open("MySavedDataOnline");
    // The flag tells the two ways of creating a table apart: false after a new table, true after
    // createSavedGame.
    EXPECT_EQ(store.getBool("LoadGame"), false);
}

TEST(TableJoin, ARefusedCreationClosesTheProgressClearsTheCreatorAndSaysSo) {
    ListedHome h({});
    h.f.lobby().create_room_clicked();
    h.f.recording()->push(gsv::RoomCreationError{gsv::GsvError{33, "too many rooms"}});
    h.f.advance(0.01);
    EXPECT_EQ(h.f.harness.dialogs().open(ids::kProgress), nullptr);
    EXPECT_FALSE(h.f.gsv().room_creator);
    const auto* shown = h.f.harness.dialogs().last(ids::kNotice);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title, "Join Table Error");
    // The refusal must also end the creation under way. If it did not, this tap would be dropped
    // as a double tap and the count would stay at 1.
    h.f.lobby().create_room_clicked();
    EXPECT_EQ(h.f.recording()->sent<gsv::CreateRoomRequest>().size(), 2u);
}

TEST(TableJoin, TheLoadButtonCreatesTheSavedTableWithItsOptions) {
    ListedHome h({});
    auto& store = h.f.harness.storage().open("MySavedDataOnline");
    h.f.lobby().createSavedGame();
    // The store has no SavedGame yet, so the button does nothing. The values are set after this
    // and still count in the second call, so they are read when the button is pressed.
    EXPECT_TRUE(h.f.recording()->sent<gsv::CreateRoomRequest>().empty()) << "no saved game, nothing";
    store.setBool("SavedGame", true);
    store.setInt("AllowAI", 1);
    store.setInt("ChosenTime", 25);
    store.setText("RoomName", "dev1saved");
    h.f.lobby().createSavedGame();
    const auto made = h.f.recording()->sent<gsv::CreateRoomRequest>();
    ASSERT_EQ(made.size(), 1u);
    // A saved table keeps its stored name as it is; no milliseconds are added as for a new one.
    EXPECT_EQ(made[0].settings.name, "dev1saved");
    EXPECT_EQ(h.f.gsv().allowAI, 1);
    EXPECT_EQ(h.f.gsv().computerTimer, 25);
    EXPECT_EQ(store.getBool("LoadGame"), true);
}

// [SECTION] At a real zone

TEST(TableJoinAtTheZone, AWrongPasswordIsAJoinErrorAndTheRightOneOpensTheTable) {
    LobbyFixture f;
    f.openTables({"Locked"}, "pw");
    f.openHome();
    f.advance(1.1);
    ASSERT_EQ(f.rows().size(), 1u);
    f.harness.tap("join02");
    ASSERT_TRUE(f.harness.dialogs().press(ids::kTablePassword, 1, "wrong"));
    f.advance(0.2);
    ASSERT_NE(f.home(), nullptr);
    // After the refusal the player is still on Home, and the dimming has to be gone so that the
    // same row can be tapped again below.
    EXPECT_FALSE(f.home()->black_screen->visible());
    const auto* shown = f.harness.dialogs().last(ids::kNotice);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title, "Join Table Error");
    EXPECT_EQ(shown->message, "Can't join .. Please try again...");

    // The second tap on the same row works just because the join error ended the first join; a
    // join still under way would swallow it.
    f.harness.tap("join02");
    ASSERT_TRUE(f.harness.dialogs().press(ids::kTablePassword, 1, "pw"));
    f.advance(0.5);
    EXPECT_EQ(f.app->current_layout, "table");
    EXPECT_EQ(f.gsv().player_position, "position2");
}

TEST(TableJoinAtTheZone, TheJoinReportBuildsTheTableLeavesTheLobbyRoomAndStartsThePump) {
    LobbyFixture f;
    f.openHome();
    f.advance(1.1);
    f.lobby().create_room_clicked();
    f.advance(0.5);
    ASSERT_EQ(f.app->current_layout, "table");
    ASSERT_NE(f.app->screenAs<table::Table>("table"), nullptr);
    EXPECT_FALSE(f.gsv().IsOffline);
    EXPECT_EQ(f.lobby().pumpsStarted(), 1);
    // The creator is the one player who has joined, yet players has an entry for each of the four
    // seats.
    EXPECT_EQ(f.gsv().players.size(), 4u);
    for (const auto& room : f.gsv().gsv->joinedRooms()) EXPECT_NE(room.name, "homeChat");
    // The table's id goes out as the player's buddy state. It is what the friends filter reads on
    // the other side to tell at which table a buddy sits.
    EXPECT_EQ(f.gsv().gsv->myBuddyVariables().getText(gsv::kBuddyState),
              std::to_string(f.gsv().gsv->lastJoinedRoom()->id));
    f.advance(3);
    EXPECT_EQ(f.gsv()._UserData->bd2, "no") << "the pump answered the greeting and took the table's state";
    EXPECT_FALSE(f.lobby().joinUnderWay());
}

// Searches faster than the zone allows: quick play's is refused, and the list's next answer must not be taken for it.
TEST(TableJoinAtTheZone, QuickPlayRefusedForSearchingTooFastJoinsNothingLater) {
    LobbyFixture f;
    f.openTables({"Table of Mona"});
    f.openHome();
    f.advance(1.1);
    ASSERT_EQ(f.rows().size(), 1u);
    for (int i = 0; i < 8; ++i) f.lobby().searchRooms("", "");  // more than the zone lets through at once
    // This is the ninth search in a row with no time for the zone to let more through, so it is
    // the one that gets refused.
    f.lobby().AutoJoin();
    f.advance(0.1);
    EXPECT_TRUE(f.lobby().pendingSearches().empty()) << "every search was answered, the refused one too";
    // The pause lets the zone accept searches again, so the one below is answered with the table.
    // That table has free seats: if quick play's turn were still in the queue, its answer would
    // join it.
    f.advance(1);
    f.lobby().searchRooms("", "");
    f.advance(0.5);
    EXPECT_NE(f.app->current_layout, "table") << "the list's answer sat the player at a table";
    EXPECT_EQ(f.rows().size(), 1u);
}

TEST(TableJoinAtTheZone, TheRefreshListenerIsAttachedOnceHoweverOftenTheLobbyRoomIsJoined) {
    LobbyFixture f;
    f.openHome();
    f.advance(1.1);
    // Home is opened again twice, and each time the clock runs past the second after which the
    // first search goes.
    for (int again = 0; again < 2; ++again) {
        f.app->addScreen("Home");
        f.advance(1.2);
    }
    EXPECT_TRUE(f.lobby().timerListenerAttached());
    f.lobby().detachTimerListener();
    // A detach takes off a single listener. Had the later joins attached more of them, tick would
    // not be empty here.
    EXPECT_TRUE(f.lobby().myTimer.tick.empty()) << "one detach leaves no listener behind";
}

}  // namespace
}  // namespace lobbytest
