#pragma once
// The lobby object: one for the whole run, made with the connection object and held in its `_LOBBY`. On top of the
// table message queue and pump of its base it finds the open tables (a room search with a structured match
// expression), keeps Home's tables list current from the client's own copies of the listed rooms, creates tables,
// takes seats, runs quick play and handles every join report, error and search result the connection object hands
// it. Whatever touches Home does so only while Home is the screen on display.
//
// Index:
//   [SECTION] Search and the tables list
//   [SECTION] Refresh cycle
//   [SECTION] Creation, seats and quick play
//   [SECTION] Reports of the connection object
//   [SECTION] Buddies

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection/LobbyBase.h"
#include "platform/core/Signal.h"
#include "platform/core/Timer.h"
#include "platform/gsv/GsvClient.h"
#include "platform/gsv/GsvEvents.h"
#include "platform/gsv/GsvTypes.h"
#include "platform/gsv/MatchExpression.h"
#include "platform/tween/Tweener.h"

namespace shell {
class orvanta_web9;
}

namespace lobby {

class Home;
class tableThumb;

// One listed table, as the list was built and as the last refresh read its seats.
struct RowRecord {
    std::string tableName;
    int tableId = 0;
    bool online = true;
    std::string protectd = "0";
    std::string player1Name, player1Pose;
    std::string player2Name, player2Pose;
    std::string player3Name, player3Pose;
    std::string player4Name, player4Pose;

    // Slot 1..4's name and position fields.
    std::string& nameOf(int slot);
    std::string& poseOf(int slot);
    const std::string& nameOf(int slot) const { return const_cast<RowRecord*>(this)->nameOf(slot); }
    const std::string& poseOf(int slot) const { return const_cast<RowRecord*>(this)->poseOf(slot); }
};

class LOBBY : public connection::LobbyBase {
public:
    // At most this many tables are listed.
    static constexpr int kListLimit = 15;
    // The refresh clock's period, and the wait before searching again when the list is empty.
    static constexpr platform::Seconds kRefreshPeriod = 1;
    static constexpr platform::Seconds kEmptyListDelay = 2;
    // After "homeChat" is joined: the buddy list drawn, Home's buttons armed and the first search.
    static constexpr platform::Seconds kBuddyDrawDelay = 1;
    // Longest search word sent, in characters.
    static constexpr std::size_t kSearchWordLimit = 64;
    // Milliseconds since 1970, for the names of new tables.
    using WallClock = std::function<long long()>;

    LOBBY(connection::Start_gsv& gsv, shell::orvanta_web9& app, platform::Tweener& tweens);
    ~LOBBY() override;

    // The lobby object of `gsv`, when it is this class.
    static LOBBY* of(connection::Start_gsv& gsv);

    // [SECTION] Search and the tables list
    bool friendsOption = false;
    std::string startOption;
    std::string searchWord;
    std::vector<RowRecord> homeRoomsArrayData;
    std::vector<int> searchRoomId;
    std::vector<platform::gsv::Buddy> friendsArray;
    std::vector<std::string> friendsTableIds;
    std::vector<std::string> emptyChairsArray;

    // A list search: game rooms whose "TN" contains the word, whose "bd2" contains `gameStarted`, not ended and
    // with a free seat, at most 15.
    void searchRooms(const std::string& searchRoomName, const std::string& gameStarted);
    void roomSearchDataArrived(const platform::gsv::RoomFindResult& result);
    void applayFriendsFilter(const std::vector<platform::gsv::Buddy>& buddies);
    static void removeDuplicate(std::vector<std::string>& ids);
    void arrange_rooms(const std::vector<int>& ids);
    void create_rooms_list(const std::vector<RowRecord>& records);
    // Removes every row of Home's list, disarming its seat taps.
    void removeChairsEvents();

    // [SECTION] Refresh cycle
    // One tick, 1 s after each start.
    platform::Timer myTimer;
    // The refresh handler on the clock; attaching it again keeps one.
    void attachTimerListener();
    void detachTimerListener();
    bool timerListenerAttached() const { return timerListener_.connected(); }
    void timerListener();
    void updateTablesData();
    void updateHomeTables();
    void reOrderTables();
    void delaySearch();
    // Leaving Home for the Menu or the picture chooser: the clock stopped, its handler detached, the filters and the
    // word cleared, and the searches of this connection forgotten.
    void destroy();

    // [SECTION] Creation, seats and quick play
    // Creates and joins a table with the dialog's options; with a room name, the saved game's table.
    void create_room_clicked(const std::optional<std::string>& RoomName = std::nullopt);
    void createSavedGame();
    void table_player_01_clicked(int row) { seatTapped(1, row); }
    void table_player_02_clicked(int row) { seatTapped(2, row); }
    void table_player_03_clicked(int row) { seatTapped(3, row); }
    void table_player_04_clicked(int row) { seatTapped(4, row); }
    void chair1ClickedHandeler(int row, const std::string& password) { takeSeat(1, row, password); }
    void chair2ClickedHandeler(int row, const std::string& password) { takeSeat(2, row, password); }
    void chair3ClickedHandeler(int row, const std::string& password) { takeSeat(3, row, password); }
    void chair4ClickedHandeler(int row, const std::string& password) { takeSeat(4, row, password); }
    // The slots a tap on position 1..4 tries, in order.
    static std::array<int, 4> seatOrder(int position);
    // Quick play: a search for open tables without a password; its result joins the first free slot.
    void AutoJoin();
    void onRoomFindResult(const platform::gsv::RoomFindResult& result);
    // Whether a create or join request is waiting for its answer; no second one goes meanwhile.
    bool joinUnderWay() const { return joinUnderWay_; }
    void setWallClock(WallClock clock) { wallClock_ = std::move(clock); }

    // [SECTION] Reports of the connection object
    void onRoomJoin(const platform::gsv::RoomJoined& joined) override;
    void onJoinError(const platform::gsv::RoomJoinError& error) override;
    void onRoomCreationError(const platform::gsv::RoomCreationError& error) override;
    void searchResultArrived(const platform::gsv::RoomFindResult& result) override;
    // The searches sent and not yet answered, oldest first.
    enum class SearchKind { List, QuickPlay };
    const std::deque<SearchKind>& pendingSearches() const { return pendingSearches_; }

    // [SECTION] Buddies
    // After "homeChat" is joined: the buddies kept, and 1 s later (still on Home) Home's buttons armed and the
    // first search.
    void addFriendToBuddyList();
    void delayBuddyListDraw();
    void updateUrBuddysView(const std::string& buddyName) override;
    // FIXME: joining a friend's or an invitation's table comes with the buddy list; until then the dialog's
    // request is traced and dropped.
    void joinBuddyTable(int roomId, const std::string& password);

private:
    Home* home() const;
    void seatTapped(int position, int row);
    void takeSeat(int position, int row, const std::string& password);
    // Sends the join and marks it under way; false, sending nothing, while one is under way already.
    bool sendJoin(int roomId, const std::string& password);
    void joinEnded();
    void sendSearch(SearchKind kind, platform::gsv::MatchExpression expression, std::optional<int> limit);
    void showJoinError();
    void restartClock();
    // delaySearch 2 s from now, replacing one still waiting.
    void scheduleSearch();
    // Runs `fn` `delay` seconds from now, only if the Home on display now is still the one on display then: a
    // later Home is not this one's to act on.
    platform::TweenId laterOnThisHome(platform::Seconds delay, std::function<void()> fn);
    // Reads slot 1..4 of `room` by the slot rule into `record`.
    static void readSlots(const platform::gsv::Room& room, RowRecord& record);
    platform::gsv::Client* client() const;

    shell::orvanta_web9& shellApp_;
    std::deque<SearchKind> pendingSearches_;
    bool joinUnderWay_ = false;
    WallClock wallClock_;
    platform::Connection timerListener_;
    platform::TweenId delayedSearch_ = 0;
    platform::TweenId delayedDraw_ = 0;
    platform::Lifetime lifetime_;
};

}  // namespace lobby
