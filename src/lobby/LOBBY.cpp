// Index:
//   [SECTION] What the lobby uses of Home
//   [SECTION] Row records
//   [SECTION] Search and the tables list
//   [SECTION] Refresh cycle
//   [SECTION] Creation, seats and quick play
//   [SECTION] Reports of the connection object
//   [SECTION] Buddies

#include "lobby/LOBBY.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <stdexcept>
#include <string>

#include "connection/Start_gsv.h"
#include "lobby/Home.h"
#include "lobby/tableThumb.h"
#include "platform/core/Trace.h"
#include "platform/gsv/MatchExpression.h"
#include "shell/LoginManager.h"
#include "shell/orvanta_web9.h"

namespace lobby {

namespace {

namespace gsv = platform::gsv;
using gsv::MatchOp;
using gsv::MatchTerm;

constexpr std::string_view kTrace = "lobby";
// Searches and new tables both name this group, so a table created here lies in the group that the
// list and quick play look through.
constexpr std::string_view kRoomGroup = "default";

// The default wall clock. `create_room_clicked` reads time through `wallClock_`, so `setWallClock`
// can replace this with a fixed one.
long long deviceMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Builds the name of a per-slot room variable: slot 2 with "ch" gives "2ch". `readSlots` and
// `slotFree` depend on the same spelling.
std::string slotKey(int slot, std::string_view what) {
    return std::to_string(slot) + std::string(what);
}

// The inverse of `positionNumber`: 3 gives "position3", which that function turns back into 3.
std::string positionOf(int slot) {
    return "position" + std::to_string(slot);
}

// The position number 1..4 of a position text; 0 for any other text.
int positionNumber(const std::string& pose) {
    // The length is checked first, so reading `pose[8]` stays in range. "position3" has 9
    // characters and gives 3; "position5", "position12" and "Empty" all give 0.
    if (pose.size() != 9 || pose.compare(0, 8, "position") != 0) return 0;
    const char d = pose[8];
    return d >= '1' && d <= '4' ? d - '0' : 0;
}

// A slot a join may take: its position variable is the text "Empty". A missing or mistyped one counts as taken.
bool slotFree(const gsv::Room& room, int slot) {
    auto ch = room.variables.getText(slotKey(slot, "ch"));
    return ch && *ch == "Empty";
}

// Accepts a text only when the whole of it is a number: "12" gives 12, while "12a", an empty text
// and a number too large for an int give none.
std::optional<int> roomIdOf(const std::string& text) {
    int id = 0;
    const auto* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, id);
    if (ec != std::errc() || p != end) return std::nullopt;
    return id;
}

// Holds plain pointers, so it may be filled only from text that outlives it, such as the literals
// below. Callers take the English set when `lang` is 1 and the Arabic one for every other value.
struct Texts {
    const char* title;
    const char* text;
    const char* button;
};
constexpr Texts kNoTablesEnglish{"search", "no tables found", "ok"};
constexpr Texts kNoTablesArabic{"نتيجة البحث", "لا توجد اي نتائج تتوافر مع كلمة بحثك", "موافق"};
constexpr Texts kNoGameEnglish{"Sorry", "No Game Found .. Please try again...", "ok"};
constexpr Texts kNoGameArabic{"نتيجة البحث", "لا يوجد حاليا اي لعبة يمكنك الانضمام لها .. حاول مره اخرى", "موافق"};
constexpr Texts kJoinErrorEnglish{"Join Table Error", "Can't join .. Please try again...", "ok"};
constexpr Texts kJoinErrorArabic{"خطأ في الانضمام لللعبة", "حدث خطأ ما اثناء الانضمام لللعبة .. حاول مرة اخرى ",
                                 "موافق"};

}  // namespace

// [SECTION] What the lobby uses of Home

namespace {

// The pointer is borrowed from Home and is good only while that Home lives; fetch it again in each
// method rather than keeping it.
platform::Container* tablesContent(Home& home) {
    return home.tablesMc.get();
}

void rebuildTablesScroll(Home& home) {
    // Every rebuild starts at the top: a list scrolled down would otherwise show nothing of a shorter one.
    home.tablesMc->setY(0);
    home.updateTablesScroll(home.tablesMc, home.tablesContainerMc);
}

// `searchComeFrmBtn` marks a search the player asked for. Clearing it on the first answer means
// that later empty results of the automatic cycle stay silent instead of showing the message
// again.
void searchAnswered(Home& home) {
    home.searchComeFrmBtn = false;
    // The icon stays armed with startSearch while a search runs; the answer shows it fully opaque again.
    if (auto* icon = home.search_container_mc->find("search_icon")) icon->setAlpha(1);
}

void showDimmer(Home& home, bool shown) {
    home.black_screen->setVisible(shown);
}

// Quick play found a table: the button takes no more taps until Home arms it again.
void disarmQuickPlay(Home& home) {
    // `partOf` may find no such button, hence the null check.
    if (auto* play = Home::partOf(home.create_table_mc, "user.btn_table_play")) play->setMouseEnabled(false);
}

// A refused join: the play buttons work again, however late quick play's result came.
void rearmQuickPlay(Home& home) {
    home.activateHomeBtns();
}

void activateHomeButtons(Home& home) {
    home.activateHomeBtns();
}

// Gives an empty text unless a password is switched on and the settings dialog exists; the text
// field is not read otherwise.
std::string newTablePassword(Home& home) {
    if (!home.passwordActivated || !home._TableSettings) return {};
    return home._TableSettings->passwordTxt->text();
}

}  // namespace

// [SECTION] Row records

namespace {

using SlotField = std::string RowRecord::*;
// Pointers to members let the loops over slots 1 to 4 reach the separately named fields. The order
// of both tables is the slot order and must stay so.
constexpr SlotField kNames[] = {&RowRecord::player1Name, &RowRecord::player2Name, &RowRecord::player3Name,
                                &RowRecord::player4Name};
constexpr SlotField kPoses[] = {&RowRecord::player1Pose, &RowRecord::player2Pose, &RowRecord::player3Pose,
                                &RowRecord::player4Pose};

// Slots count from 1 and the table from 0, so slot 1 takes entry 0. The range check throws rather
// than reading beyond the four entries.
SlotField slotField(const SlotField (&fields)[4], int slot) {
    if (slot < 1 || slot > 4) throw std::out_of_range("no slot " + std::to_string(slot));
    return fields[slot - 1];
}

}  // namespace

std::string& RowRecord::nameOf(int slot) {
    return this->*slotField(kNames, slot);
}

std::string& RowRecord::poseOf(int slot) {
    return this->*slotField(kPoses, slot);
}

// A slot counts as occupied only when its "ch", "nm" and "id" variables are all present and "ch"
// is not "Empty". For example, "1ch" = "position3" with "1nm" = "Sam" but no "1id" leaves slot 1
// blank.
void LOBBY::readSlots(const gsv::Room& room, RowRecord& record) {
    for (int k = 1; k <= 4; ++k) {
        auto ch = room.variables.getText(slotKey(k, "ch"));
        auto nm = room.variables.getText(slotKey(k, "nm"));
        // Only the presence of the id matters here; its value is not read.
        const bool hasId = room.variables.has(slotKey(k, "id"));
        if (ch && nm && hasId && *ch != "Empty") {
            record.nameOf(k) = *nm;
            record.poseOf(k) = *ch;
        } else {
            // Both fields are cleared so that a player who has left does not stay in a record that
            // is being refreshed.
            record.nameOf(k).clear();
            record.poseOf(k).clear();
        }
    }
}

// The seats of a row as its record has them, by position.
static std::array<std::optional<std::string>, 4> seatsOf(const RowRecord& record) {
    // Slots and positions differ: a slot is where the server keeps a player, a position is where
    // the row shows him. Slot 1 holding "position3" fills `seats[2]`. Positions nobody holds stay
    // without a value, and if two slots name the same position the higher slot wins.
    std::array<std::optional<std::string>, 4> seats;
    for (int k = 1; k <= 4; ++k) {
        const int p = positionNumber(record.poseOf(k));
        if (p) seats[p - 1] = record.nameOf(k);
    }
    return seats;
}

// [SECTION] Construction

LOBBY::LOBBY(connection::Start_gsv& gsv, shell::orvanta_web9& app, platform::Tweener& tweens)
    : LobbyBase(gsv, app, tweens),
      myTimer(tweens.loop(), kRefreshPeriod, 1),
      shellApp_(app),
      wallClock_(deviceMilliseconds) {}

LOBBY::~LOBBY() = default;

// Null when `_LOBBY` is empty or holds another kind of lobby, so callers must check the result.
LOBBY* LOBBY::of(connection::Start_gsv& gsv) {
    return dynamic_cast<LOBBY*>(gsv._LOBBY.get());
}

// Looked up anew on each call, because screens change while this object lives on. The methods that
// touch Home test the result for null first.
Home* LOBBY::home() const {
    return shellApp_.screenAs<Home>("home");
}

gsv::Client* LOBBY::client() const {
    return gsv_.gsv.get();
}

// [SECTION] Search and the tables list

void LOBBY::searchRooms(const std::string& searchRoomName, const std::string& gameStarted) {
    if (!home()) return;
    // Clipped before it goes into the expression, so the server never gets more than
    // `kSearchWordLimit` characters of what was typed.
    const std::string word = tableThumb::clip(searchRoomName, kSearchWordLimit);
    // All five terms must hold. The user count below 4 matches the `maxUsers` of 4 given to new
    // tables: a table with 3 users is found, one with 4 is not.
    auto expression = gsv::MatchExpression(MatchTerm::flag(std::string(gsv::kRoomIsGame), MatchOp::Equals, true)) &&
                      MatchTerm::text("TN", MatchOp::Contains, word) &&
                      MatchTerm::text("bd2", MatchOp::Contains, gameStarted) &&
                      MatchTerm::integer("end", MatchOp::Equals, 0) &&
                      MatchTerm::integer(std::string(gsv::kRoomUserCount), MatchOp::Less, 4);
    sendSearch(SearchKind::List, std::move(expression), kListLimit);
}

// Results carry no mark of the search they answer, so each kind sent is queued here and
// `searchResultArrived` pairs answers with kinds in sending order. Every search must go through
// this method, or the pairing shifts.
void LOBBY::sendSearch(SearchKind kind, gsv::MatchExpression expression, std::optional<int> limit) {
    gsv::Client* c = client();
    if (!c) {
        platform::debugTrace(kTrace, "a search without a game-server client; not sent");
        return;
    }
    // Queued before the request is sent, so an answer can never come ahead of its entry. Without a
    // client nothing is queued, since no answer would remove it.
    pendingSearches_.push_back(kind);
    // `autoJoin` follows the oldest unanswered search, not the one just sent: with a list search
    // waiting and quick play added behind it, it stays false until the list's answer has come.
    gsv_.autoJoin = pendingSearches_.front() == SearchKind::QuickPlay;
    c->findRooms(std::move(expression), std::string(kRoomGroup), limit);
}

void LOBBY::roomSearchDataArrived(const gsv::RoomFindResult& result) {
    // The ids are replaced even when Home is gone; only the drawing below needs the screen.
    searchRoomId.clear();
    for (const auto& room : result.rooms) searchRoomId.push_back(room.id);
    Home* h = home();
    if (!h) return;
    if (!searchRoomId.empty()) {
        if (h->searchComeFrmBtn) searchAnswered(*h);
        if (friendsOption)
            applayFriendsFilter(friendsArray);
        else
            arrange_rooms(searchRoomId);
        return;
    }
    // An empty answer to the player's own search is told to him and ends there. An empty answer of
    // the automatic cycle says nothing and asks again after `kEmptyListDelay`.
    if (h->searchComeFrmBtn) {
        const Texts& t = shellApp_.lang == 1 ? kNoTablesEnglish : kNoTablesArabic;
        shellApp_.nativeManager->showMessage(t.title, t.text, t.button);
        searchAnswered(*h);
        return;
    }
    scheduleSearch();
}

// Narrows the last search result to tables where an online buddy sits. It goes from buddies to
// their room ids, drops repeats, keeps the ids also in `searchRoomId`, and hands those to
// `arrange_rooms`. Buddies at tables 7, 9 and 7 with a result of 7 and 8 leave only table 7.
void LOBBY::applayFriendsFilter(const std::vector<gsv::Buddy>& buddies) {
    friendsTableIds.clear();
    emptyChairsArray.clear();
    gsv::Client* c = client();
    if (!c) return;
    for (const auto& given : buddies) {
        // The given list may be old, so only its names are used; online status and state come from
        // the client's present copy.
        auto buddy = c->buddyByName(given.name);
        if (!buddy || !buddy->online) continue;
        // A buddy's state is the id of the room he is in, as `onRoomJoin` publishes it for this
        // player.
        auto state = buddy->state();
        if (!state) continue;
        auto id = roomIdOf(*state);
        if (!id) continue;
        auto room = c->roomById(*id);
        // A buddy waiting in the lobby room is at no table, and a room the client does not know
        // cannot be listed.
        if (room && room->name != connection::Start_gsv::kLobbyRoom) friendsTableIds.push_back(*state);
    }
    removeDuplicate(friendsTableIds);
    for (const auto& text : friendsTableIds) {
        // Dereferencing is sound here because only texts that `roomIdOf` accepted were added
        // above.
        const int id = *roomIdOf(text);
        if (std::find(searchRoomId.begin(), searchRoomId.end(), id) != searchRoomId.end())
            emptyChairsArray.push_back(text);
    }
    std::vector<int> ids;
    for (const auto& text : emptyChairsArray) ids.push_back(*roomIdOf(text));
    arrange_rooms(ids);
}

// Keeps the first of each text and the order of the rest: "7", "9", "7" becomes "7", "9". The
// comparison looks only at `kept`, so texts already moved out of `ids` are never read again.
void LOBBY::removeDuplicate(std::vector<std::string>& ids) {
    std::vector<std::string> kept;
    for (auto& id : ids)
        if (std::find(kept.begin(), kept.end(), id) == kept.end()) kept.push_back(std::move(id));
    ids = std::move(kept);
}

// Turns room ids into row records using the client's own copies of the rooms, then draws them.
// Skipped rooms do not count towards the limit, so with 20 ids of which 6 are unusable the list
// still gets 14 rows.
void LOBBY::arrange_rooms(const std::vector<int>& ids) {
    if (!home()) return;
    homeRoomsArrayData.clear();
    gsv::Client* c = client();
    for (int id : ids) {
        // Checked before a record is added, so the list ends at exactly `kListLimit` entries.
        if (static_cast<int>(homeRoomsArrayData.size()) == kListLimit) {
            platform::debugTrace(kTrace, "more tables than the list holds; the rest are left out");
            break;
        }
        auto room = c ? c->roomById(id) : std::nullopt;
        if (!room) {
            platform::debugTrace(kTrace, "room " + std::to_string(id) + " is not known; not listed");
            continue;
        }
        auto name = room->variables.getText("TN");
        if (!name) {
            platform::debugTrace(kTrace, "room " + std::to_string(id) + " has no table name; not listed");
            continue;
        }
        RowRecord record;
        record.tableName = *name;
        record.tableId = room->id;
        // Kept as the text "1" or "0"; `create_rooms_list` and `updateHomeTables` compare it with
        // "1".
        record.protectd = room->hasPassword ? "1" : "0";
        readSlots(*room, record);
        homeRoomsArrayData.push_back(std::move(record));
    }
    create_rooms_list(homeRoomsArrayData);
}

void LOBBY::removeChairsEvents() {
    Home* h = home();
    if (!h) return;
    platform::Container* rows = tablesContent(*h);
    // Seat taps are disarmed while the rows are still children; after the removal they could no
    // longer be reached from here.
    for (const auto& child : rows->children())
        if (auto* row = dynamic_cast<tableThumb*>(child.get())) row->removeChairsEvents();
    rows->removeChildren();
}

// Rebuilds Home's rows from the records and starts the refresh clock. Row i must show record i,
// because refreshes and seat taps use one index for both.
void LOBBY::create_rooms_list(const std::vector<RowRecord>& records) {
    Home* h = home();
    if (!h) return;
    removeChairsEvents();
    platform::Container* rows = tablesContent(*h);
    platform::Library& library = shellApp_.services().library();
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto row = tableThumb::make(library);
        // Stopping instead of skipping keeps row and record indexes equal: a skipped row would
        // shift every later row onto the wrong table.
        if (!row) break;
        const RowRecord& record = records[i];
        row->id = static_cast<int>(i);
        row->armSeats([this](int position, int index) { seatTapped(position, index); });
        row->setLocked(record.protectd == "1");
        row->setSeats(seatsOf(record));
        row->setTableName(record.tableName);
        // Rows are stacked with a gap of 20: at a height of 80 they start at 0, 100 and 200.
        row->setY((row->height() + 20) * static_cast<double>(i));
        rows->addChild(row);
    }
    rebuildTablesScroll(*h);
    // Started even for an empty list; the tick then reaches `reOrderTables`, which schedules a new
    // search.
    restartClock();
}

// [SECTION] Refresh cycle

void LOBBY::attachTimerListener() {
    if (timerListener_.connected()) return;
    timerListener_ = myTimer.tick.connect([this] { timerListener(); });
}

void LOBBY::detachTimerListener() {
    timerListener_.disconnect();
}

// The timer ticks once per start, so the cycle lives only as long as someone calls this again.
// `reOrderTables` does so after each refresh, which keeps a new tick from coming before the last
// one's work is done.
void LOBBY::restartClock() {
    myTimer.reset();
    myTimer.start();
}

void LOBBY::timerListener() {
    if (home()) updateTablesData();
}

// Refreshes seats from the client's copies of the rooms, without asking the server. Records of
// vanished rooms stay in place, marked offline, so that the row indexes still fit; they go when
// the list is next built.
void LOBBY::updateTablesData() {
    gsv::Client* c = client();
    for (auto& record : homeRoomsArrayData) {
        for (int k = 1; k <= 4; ++k) {
            record.nameOf(k).clear();
            record.poseOf(k).clear();
        }
        auto room = c ? c->roomById(record.tableId) : std::nullopt;
        if (room)
            readSlots(*room, record);
        else
            record.online = false;
    }
    updateHomeTables();
}

void LOBBY::updateHomeTables() {
    Home* h = home();
    if (!h) return;
    const auto& rows = tablesContent(*h)->children();
    // Bounded by both sizes, since rows may be fewer than records when `create_rooms_list` stopped
    // early.
    for (std::size_t i = 0; i < rows.size() && i < homeRoomsArrayData.size(); ++i) {
        auto* row = dynamic_cast<tableThumb*>(rows[i].get());
        if (!row) continue;
        const RowRecord& record = homeRoomsArrayData[i];
        // A refresh only ever adds the lock; the unlocked look was set when the row was made.
        if (record.protectd == "1") row->setLocked(true);
        if (record.online)
            row->setSeats(seatsOf(record));
        else
            row->showGone();
    }
    reOrderTables();
}

// Chooses how the cycle goes on: with no rows a new search follows after 2 seconds, otherwise the
// next refresh comes after 1.
void LOBBY::reOrderTables() {
    Home* h = home();
    if (!h) return;
    if (tablesContent(*h)->numChildren() == 0)
        scheduleSearch();
    else
        restartClock();
}

void LOBBY::scheduleSearch() {
    // One waiting search at a time: a second reason to search again does not start a second cycle.
    if (delayedSearch_) tweens_.kill(delayedSearch_);
    delayedSearch_ = laterOnThisHome(kEmptyListDelay, [this] {
        // Cleared before the search runs, so that a later `scheduleSearch` does not try to kill a
        // call that has already fired.
        delayedSearch_ = 0;
        delaySearch();
    });
}

// The weak pointer remembers which screen was shown without keeping it alive. If Home is closed
// and opened again before the delay ends, the new Home is another object and `fn` is not run.
platform::TweenId LOBBY::laterOnThisHome(platform::Seconds delay, std::function<void()> fn) {
    std::weak_ptr<shell::Interface> shown = shellApp_.screensInterface;
    return tweens_.delayedCall(lifetime_.token(), delay, [this, shown, fn = std::move(fn)] {
        auto screen = shown.lock();
        if (!screen || screen.get() != shellApp_.screensInterface.get() || !home()) return;
        fn();
    });
}

// The word comes from Home at the moment of the search, so text changed during the wait is used.
void LOBBY::delaySearch() {
    Home* h = home();
    if (!h) return;
    searchRooms(h->searchWord, startOption);
}

// Undoes what a stay on Home set going. With `pendingSearches_` empty, a result that still arrives
// is dropped by `searchResultArrived` instead of being taken for a newer search's answer.
void LOBBY::destroy() {
    myTimer.stop();
    detachTimerListener();
    friendsOption = false;
    startOption.clear();
    searchWord.clear();
    if (delayedSearch_) tweens_.kill(delayedSearch_);
    if (delayedDraw_) tweens_.kill(delayedDraw_);
    delayedSearch_ = 0;
    delayedDraw_ = 0;
    // The connection goes with Home: nothing sent on it can be answered any more.
    pendingSearches_.clear();
    gsv_.autoJoin = false;
    joinUnderWay_ = false;
}

// [SECTION] Creation, seats and quick play

void LOBBY::create_room_clicked(const std::optional<std::string>& RoomName) {
    Home* h = home();
    gsv::Client* c = client();
    if (!h || !c) return;
    // Checked before anything is changed, so a refused second request leaves the saved game and
    // the seat data as they were.
    if (joinUnderWay_) {
        platform::debugTrace(kTrace, "a table is being joined already; no second table");
        return;
    }
    platform::KeyValueStore& store = shellApp_.services().storage().open(connection::SaveGame::kStoreName);
    connection::SaveGame& saved = *gsv_._SaveGame;
    // Read first so that the write below stores the current record with only `LoadGame` changed.
    saved.read(store);
    gsv::RoomSettings settings;
    // Only the presence of `RoomName` counts; its text is not used. The table's name comes from
    // the saved record, and without one nothing is created.
    if (RoomName) {
        if (saved.RoomName.empty()) {
            platform::debugTrace(kTrace, "the saved game has no room name; no table");
            return;
        }
        settings.name = saved.RoomName;
        saved.LoadGame = true;
    } else {
        // The user name followed by the milliseconds, for instance "sam1700000000000", keeps names
        // of tables made at different moments apart.
        settings.name = gsv_.username + std::to_string(wallClock_());
        saved.LoadGame = false;
    }
    // A failed write is only traced; the table is created all the same, as the record in memory
    // already holds the new values.
    if (!saved.write(store)) platform::debugTrace(kTrace, "the saved-game record did not reach the disk");
    gsv_.room_creator = true;
    // The creator takes chair 0, which is slot 1: chairs count from 0 and slots from 1.
    gsv_.myChair = 0;
    gsv_.table_admin = 0;
    settings.maxUsers = 4;
    settings.maxSpectators = 0;
    settings.isGame = true;
    settings.maxVariables = 200;
    settings.groupId = std::string(kRoomGroup);
    settings.password = newTablePassword(*h);
    settings.extension = gsv::RoomExtension{std::string(connection::Start_gsv::EXTENSION_ID),
                                            std::string(connection::Start_gsv::EXTENSIONS_CLASS)};
    // Set before the request goes out; `joinEnded` takes it back when the table is entered or the
    // creation is refused.
    joinUnderWay_ = true;
    c->createRoom(std::move(settings), gsv::JoinOnCreation::Yes);
    shellApp_.nativeManager->showProgress("Prepare Your Table ...", "Loading");
}

void LOBBY::createSavedGame() {
    shellApp_.playSound();
    platform::KeyValueStore& store = shellApp_.services().storage().open(connection::SaveGame::kStoreName);
    connection::SaveGame& saved = *gsv_._SaveGame;
    saved.read(store);
    if (!saved.SavedGame) return;
    // The saved game's options replace the current ones before the table is asked for.
    gsv_.allowAI = saved.AllowAI;
    gsv_.computerTimer = saved.ChosenTime;
    create_room_clicked("Saved");
}

// The tapped slot comes first, then the list 1 to 4 with slot 1 standing in the tapped one's
// place: position 3 gives 3, 2, 1, 4. Every order holds all four slots, so a free one is always
// found if there is one.
std::array<int, 4> LOBBY::seatOrder(int position) {
    switch (position) {
        case 2:
            return {2, 1, 3, 4};
        case 3:
            return {3, 2, 1, 4};
        case 4:
            return {4, 2, 3, 1};
        default:
            return {1, 2, 3, 4};
    }
}

// Decides whether a tap needs a password. A locked row opens the password dialog, which is told
// which chair's handler belongs to the tap; an open row goes straight to `takeSeat`. `position`
// must be 1 to 4, as it indexes the handler table.
void LOBBY::seatTapped(int position, int row) {
    Home* h = home();
    if (!h) return;
    const auto& rows = tablesContent(*h)->children();
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    auto* thumb = dynamic_cast<tableThumb*>(rows[row].get());
    auto* lock = thumb ? thumb->part("lockMc") : nullptr;
    if (lock && lock->visible()) {
        constexpr shell::LobbyOperation kHandlers[] = {
            shell::LobbyOperation::chair1ClickedHandeler, shell::LobbyOperation::chair2ClickedHandeler,
            shell::LobbyOperation::chair3ClickedHandeler, shell::LobbyOperation::chair4ClickedHandeler};
        shellApp_.nativeManager->showPassmsg(row, kHandlers[position - 1]);
        return;
    }
    takeSeat(position, row, "");
}

// Takes the tapped seat or, if it is taken, another at the same table. A tap on position 3 with
// slot 3 occupied and slot 2 free joins with `player_position` "position2" and `myChair` 1. Slots
// are read from the client's present copy of the room, not from the drawn row.
void LOBBY::takeSeat(int position, int row, const std::string& password) {
    Home* h = home();
    if (!h) return;
    if (joinUnderWay_) {
        platform::debugTrace(kTrace, "a table is being joined already; the seat waits");
        return;
    }
    // The dimmer stays up once a join has been sent; `onJoinError` lowers it if the join is
    // refused. When no request goes out, the last line lowers it at once.
    showDimmer(*h, true);
    gsv_.myChair = position - 1;
    gsv::Client* c = client();
    std::optional<gsv::Room> room;
    if (c && row >= 0 && row < static_cast<int>(homeRoomsArrayData.size()))
        room = c->roomById(homeRoomsArrayData[row].tableId);
    if (room) {
        for (int slot : seatOrder(position)) {
            if (!slotFree(*room, slot)) continue;
            gsv_.player_position = positionOf(slot);
            gsv_.myChair = slot - 1;
            sendJoin(room->id, password);
            return;
        }
    }
    showDimmer(*h, false);
}

bool LOBBY::sendJoin(int roomId, const std::string& password) {
    gsv::Client* c = client();
    if (!c || joinUnderWay_) return false;
    // Marked before sending, so that no second create or join can start while this one waits for
    // its answer.
    joinUnderWay_ = true;
    c->joinRoom(roomId, password);
    return true;
}

void LOBBY::joinEnded() {
    joinUnderWay_ = false;
}

void LOBBY::AutoJoin() {
    // Quick play may find a table whose game has ended; such a table takes no seat, so it is not asked for.
    auto expression = gsv::MatchExpression(MatchTerm::integer(std::string(gsv::kRoomUserCount), MatchOp::Less, 4)) &&
                      MatchTerm::flag(std::string(gsv::kRoomIsGame), MatchOp::Equals, true) &&
                      MatchTerm::flag(std::string(gsv::kRoomHasPassword), MatchOp::Equals, false) &&
                      MatchTerm::integer("end", MatchOp::Equals, 0);
    // No limit is passed; `onRoomFindResult` looks through all the tables returned until it finds
    // a free slot.
    sendSearch(SearchKind::QuickPlay, std::move(expression), std::nullopt);
}

void LOBBY::onRoomFindResult(const gsv::RoomFindResult& result) {
    Home* h = home();
    if (!h) return;
    // Quick play's answer may come after the player has already tapped a seat; acting on it would
    // overwrite the chair and position chosen for that join.
    if (joinUnderWay_) {
        platform::debugTrace(kTrace, "quick play found tables while a table is being joined; dropped");
        return;
    }
    for (const auto& room : result.rooms) {
        // The first free slot of the first suitable table wins. A table may have fewer than 4
        // users and still no slot reading "Empty"; it is then passed over.
        for (int slot = 1; slot <= 4; ++slot) {
            if (!slotFree(room, slot)) continue;
            gsv_.myChair = slot - 1;
            gsv_.player_position = positionOf(slot);
            sendJoin(room.id, "");
            disarmQuickPlay(*h);
            return;
        }
    }
    const Texts& t = shellApp_.lang == 1 ? kNoGameEnglish : kNoGameArabic;
    shellApp_.nativeManager->showMessage(t.title, t.text, t.button);
}

// [SECTION] Reports of the connection object

void LOBBY::searchResultArrived(const gsv::RoomFindResult& result) {
    if (pendingSearches_.empty()) {
        platform::debugTrace(kTrace, "a search result that no search of this connection asked for; dropped");
        return;
    }
    const SearchKind kind = pendingSearches_.front();
    // Removed before anything else is decided, even without Home or on an error, because every
    // answer uses up one entry. With List and QuickPlay waiting, the first answer goes to the list
    // and `autoJoin` then turns true for the second.
    pendingSearches_.pop_front();
    gsv_.autoJoin = !pendingSearches_.empty() && pendingSearches_.front() == SearchKind::QuickPlay;
    Home* h = home();
    if (!h) return;
    if (result.error) {
        // The server turned the search down (searching too fast): it found nothing, so it says nothing. The list
        // is asked for again on its cycle; quick play's buttons come back with Home's own lock.
        platform::debugTrace(kTrace, std::string(kind == SearchKind::QuickPlay ? "quick play's" : "the list's") +
                                         " search refused: " + result.error->message);
        // Only the list has a cycle to keep alive. The search icon is restored too, as no other
        // answer to this search will come.
        if (kind == SearchKind::List) {
            if (h->searchComeFrmBtn) searchAnswered(*h);
            scheduleSearch();
        }
        return;
    }
    if (kind == SearchKind::QuickPlay)
        onRoomFindResult(result);
    else
        roomSearchDataArrived(result);
}

// Serves both kinds of room. Joining a table ends the pending request and enters it; joining the
// lobby room resets the searches, loads the buddies and attaches the refresh handler. The clock
// itself starts only when a list is drawn.
void LOBBY::onRoomJoin(const gsv::RoomJoined& joined) {
    gsv_.IsOffline = false;
    if (gsv::Client* c = client()) {
        gsv::GsvObject state;
        // Publishes the room's id as this player's buddy state, the value `applayFriendsFilter`
        // reads from others to find their tables.
        state.putText(std::string(gsv::kBuddyState), std::to_string(joined.room.id));
        c->setBuddyVariables(std::move(state));
    }
    if (joined.room.name != connection::Start_gsv::kLobbyRoom) {
        joinEnded();
        enterTable(joined);
        return;
    }
    // Every search sent before this join was asked before it and so answered before it: none is pending.
    pendingSearches_.clear();
    gsv_.autoJoin = false;
    // Must come before `addFriendToBuddyList`, which adds every id still in this list as a buddy.
    if (shellApp_.orvantaStore.getText("loginType") == "logedin") shellApp_.buddyListArray.clear();
    addFriendToBuddyList();
    attachTimerListener();
}

void LOBBY::showJoinError() {
    const Texts& t = shellApp_.lang == 1 ? kJoinErrorEnglish : kJoinErrorArabic;
    shellApp_.nativeManager->showMessage(t.title, t.text, t.button);
}

void LOBBY::onJoinError(const gsv::RoomJoinError& error) {
    platform::debugTrace(kTrace, "join refused: " + error.error.message);
    // The pending mark goes first and regardless of Home; were it left set, every later seat,
    // creation and quick play would be turned away.
    joinEnded();
    if (Home* h = home()) {
        showDimmer(*h, false);
        rearmQuickPlay(*h);
        h->pushJoinEnded();
    }
    showJoinError();
}

void LOBBY::onRoomCreationError(const gsv::RoomCreationError& error) {
    platform::debugTrace(kTrace, "table creation refused: " + error.error.message);
    joinEnded();
    if (!shellApp_.nativeManager->removeAllDialogs()) shellApp_.nativeManager->removeAllDialogs();
    // Set when the table was asked for; no table came of it, so the player is not a creator.
    gsv_.room_creator = false;
    showJoinError();
}

// [SECTION] Buddies

void LOBBY::addFriendToBuddyList() {
    gsv::Client* c = client();
    // The social-network friends become buddies by their ids as user names; after an e-mail login there are none.
    if (c)
        for (const std::string& id : shellApp_.buddyListArray) c->addBuddy(id);
    // The buddies as known now, kept for the friends filter. `delayBuddyListDraw` asks the client
    // again, so the drawn list can include changes that arrived during the delay.
    friendsArray = c ? c->buddies() : std::vector<gsv::Buddy>{};
    // Joining the lobby again within the delay replaces the waiting draw instead of adding a
    // second.
    if (delayedDraw_) tweens_.kill(delayedDraw_);
    delayedDraw_ = laterOnThisHome(kBuddyDrawDelay, [this] {
        delayedDraw_ = 0;
        delayBuddyListDraw();
    });
}

void LOBBY::delayBuddyListDraw() {
    Home* h = home();
    if (!h) return;
    activateHomeButtons(*h);
    gsv::Client* c = client();
    // Without a client the view is built from an empty list, after the buttons have been armed.
    createUrBuddysView(c ? c->buddies() : std::vector<gsv::Buddy>{});
}

}  // namespace lobby
