#pragma once
// The connection object: one per run of the app, owned by the app object. Besides the game-server connection it
// holds, in public fields that every game part reads and writes directly, the state of the game on the table that
// the offline and the online game share: the seats and their hands, every seat's bid, pass, Dash answer, "With"
// link and final call, the auction's result, the turn, the trick, the round and its phase. It also owns the trick
// view and the objects that serve online play, the three resets of the state, the offline dealer and the online
// hand builder.
//
// Encodings: player numbers 1 to 4 are chair + 1; suits 0 Clubs, 1 Diamonds, 2 Hearts, 3 Spades, 4 Sans, 5 none;
// -1 is a bid or call not made yet.
//
// Index:
//   [SECTION] Seat, login and table
//   [SECTION] Seats and hands
//   [SECTION] Round, turn and trick
//   [SECTION] Auction and calls
//   [SECTION] Final ranking
//   [SECTION] Owned objects
//   [SECTION] Per-seat fields by number
//   [SECTION] Resets
//   [SECTION] Dealer and hand builder

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cards/visual/CardMotion.h"
#include "cards/visual/Player.h"
#include "cards/visual/SpreadingDirection.h"
#include "cards/visual/TableDeck.h"
#include "cards/visual/VisualCard.h"
#include "cards/visual/VisualDeck.h"
#include "connection/LobbyBase.h"
#include "connection/PendingParts.h"
#include "connection/UserData.h"
#include "platform/core/Signal.h"
#include "platform/core/Timer.h"
#include "platform/gsv/GsvClient.h"
#include "platform/tween/Tweener.h"

namespace connection {

class AppLink;
class TableParts;

using CardView = std::shared_ptr<velmora::visual::VisualCard>;
using SeatRecord = std::shared_ptr<velmora::visual::Player>;

class Start_gsv {
public:
    // The keep-alive period of the game-server connection.
    static constexpr platform::Seconds kKeepAliveSeconds = 9;

    // Makes the lobby object over this one; without it the lobby is the bare base (queue, pump, table joins).
    using LobbyMaker = std::function<std::unique_ptr<LobbyBase>(Start_gsv&, AppLink&, platform::Tweener&)>;

    // Card views move with `tweens` for as long as this object lives; `dealSeed` seeds the offline dealer's
    // shuffles. `app` must outlive this object.
    Start_gsv(platform::Tweener& tweens, AppLink& app, std::uint32_t dealSeed, const LobbyMaker& makeLobby = {});
    ~Start_gsv();
    Start_gsv(const Start_gsv&) = delete;
    Start_gsv& operator=(const Start_gsv&) = delete;

    // [SECTION] Seat, login and table

    // The local user's chair: 0 to 3 seated, 4 to 7 watching chair - 4, -1 while an online table is being left.
    int myChair = 0;
    bool IsOffline = true;
    // The local user created the current table, or plays offline.
    bool room_creator = false;
    // The chair of the table's administrator; 0 when the local user creates the table.
    int table_admin = 0;
    // The seat asked for when joining a table: "position1" to "position4".
    std::string player_position;
    std::string username;
    // Turn length in seconds of the table being created or joined.
    int computerTimer = 10;
    // 1: computer players may fill the empty seats of the table being created.
    int allowAI = 0;
    // The oldest room search still unanswered is the quick-play search (the lobby keeps it so).
    bool autoJoin = false;
    // True while logged in to the game server.
    bool connectionLost = false;
    static constexpr std::string_view EXTENSION_ID = "myOrvantaDemo";
    static constexpr std::string_view EXTENSIONS_CLASS = "com.qev.games.OrvantaExtension";

    // [SECTION] Seats and hands

    // The four seat records in chair order (index 0 is player 1), and the same records by player number.
    std::vector<SeatRecord> players;
    SeatRecord player1, player2, player3, player4;
    // Hand texts of players 1 to 4: card texts each followed by ",".
    std::string string_array_cards_player_1, string_array_cards_player_2, string_array_cards_player_3,
        string_array_cards_player_4;
    // The card views built from each player's hand text, in text order; played cards stay until the next reset.
    std::vector<CardView> array_kroot_player_1, array_kroot_player_2, array_kroot_player_3, array_kroot_player_4;
    // The card view each chair has played in the current trick; null stands for "empty" (nothing on the table).
    std::vector<CardView> array_trick_cards;
    // The trick view: one for the whole run.
    std::shared_ptr<velmora::visual::TableDeck> tableDeck;

    // [SECTION] Round, turn and trick

    // Phase of the round: "dashCall", "bid", "call" or "PLAYING".
    std::string current_state;
    int current_round = 1;
    // Opener of the current round.
    int first_caller = 0;
    // Player number whose move it is.
    int who_is_turn = 1;
    // Cards already in the current trick, 0 to 4.
    int trick_count = 0;
    // Suit 0 to 3 of the card that led the current trick.
    int trick_suit = 0;
    // Player number who won the last trick.
    int trick_winner = 0;
    // Tricks completed in the round.
    int current_trick = 0;
    int trick_winner_new = 0;
    bool trick_ended = false;
    // The end of the Dash phase has been handled in this round.
    bool dash_phase_finished = false;
    // Raises the automatic bidder has made for the local seat in this round.
    int onlineBidLoopCounter = 0;

    // The player who opens round `round` (from 1): 1, 2, 3, 4, 1, ... for every round.
    static int bidTurnOf(int round);

    // [SECTION] Auction and calls

    // Dash answers: "true", "false" or "empty" (not answered yet).
    std::string player1Dash, player2Dash, player3Dash, player4Dash;
    // "call" while still in the auction, "pass" once passed.
    std::string player1Call = "call", player2Call = "call", player3Call = "call", player4Call = "call";
    // Number part of each player's last bid, -1 none, and its suit 0 to 4, 5 none.
    int player1_bid = 0, player2_bid = 0, player3_bid = 0, player4_bid = 0;
    int player1_suit = 5, player2_suit = 5, player3_suit = 5, player4_suit = 5;
    // The lowest bid the auction still accepts.
    int minimumCall = 0;
    int minimumSuit = 0;
    // Player number who won the auction, 5 none yet.
    int BidWinner = 0;
    // The winner's final number of tricks and the round's trump 0 to 4.
    int final_call = 0;
    int final_suit = 0;
    // Each player's final call: -1 not made yet, 0 after a Dash call.
    int player1_final_call = -1, player2_final_call = -1, player3_final_call = -1, player4_final_call = -1;
    // The player who calls last and may not bring the four calls to 13.
    int last_caller = 0;
    // The final calls made so far in the round, added up.
    int total_call_tricks = 0;
    // playerX_with_playerY: the trump when player X is "With" the auction's winner Y, 5 otherwise.
    int player1_with_player2 = 5, player1_with_player3 = 5, player1_with_player4 = 5;
    int player2_with_player1 = 5, player2_with_player3 = 5, player2_with_player4 = 5;
    int player3_with_player1 = 5, player3_with_player2 = 5, player3_with_player4 = 5;
    int player4_with_player1 = 5, player4_with_player2 = 5, player4_with_player3 = 5;

    // [SECTION] Final ranking

    // End-of-game place of each player as the frame of its panel's ranking clip: 2 first, 6 second, 11 third,
    // 14 fourth, 0 none.
    int P1tarteb = 0, P2tarteb = 0, P3tarteb = 0, P4tarteb = 0;

    // [SECTION] Owned objects

    // The client of the current connection; a new one replaces it at every start while not logged in.
    std::unique_ptr<platform::gsv::Client> gsv;
    // The web services' session token, the password of the zone login. Held in memory only and never traced.
    std::string sessionToken;
    std::unique_ptr<SaveGame> _SaveGame;
    std::unique_ptr<SCORE> _SCORE;
    std::unique_ptr<ResetMyVars> _ResetMyVars;
    std::unique_ptr<LobbyBase> _LOBBY;
    // The keep-alive timer: started at the first configuration load and never stopped; only its handler comes
    // and goes with the connection.
    std::unique_ptr<platform::Timer> checkTimer;
    std::unique_ptr<Spectator> _Spectator;
    std::unique_ptr<UserData> _UserData;

    // [SECTION] Per-seat fields by number
    // `player` is a player number 1 to 4 (and `other` one different from it); any other number is a programming
    // fault and throws std::out_of_range. Each answers the named field itself (finalCallOf(2) is
    // player2_final_call).

    std::string& handTextOf(int player);
    std::vector<CardView>& krootOf(int player);
    std::string& dashOf(int player);
    std::string& callOf(int player);
    int& bidOf(int player);
    int& suitOf(int player);
    int& finalCallOf(int player);
    int& tartebOf(int player);
    // playerX_with_playerY for X = `player`, Y = `other`.
    int& withOf(int player, int other);
    SeatRecord& playerOf(int player);

    // [SECTION] Resets

    // Makes the four seat records anew (players 1 to 4, spreading direction 1, spreading kind 0) into `players`
    // and player1..player4; their hands are new and empty.
    void makePlayers();
    // The seat panels for a new table: every turn countdown idle, every seat badge hidden, and online every
    // seat picture on the local player's character until the seats' own pictures arrive. Needs the table screen.
    void add_players_data();
    // Between rounds: the per-round auction and call state back to its start; the turn, round, trick counters,
    // hand texts and hand views are the callers' to set.
    void ResetForNewRound();
    // When a table is left: the whole game state back to its start, the table's offline engine and online scores
    // emptied, then Destroy. Leaves the client side (IsOffline, connectionLost, autoJoin, username,
    // computerTimer, allowAI), last_caller, trick_suit, trick_winner_new, the seat records and the trick view.
    void Reset_Vars_Quit();
    // The last step of Reset_Vars_Quit: myChair 0, the ranking places 0, the dispatcher no longer waiting for a
    // round's end.
    void Destroy();

    // [SECTION] Game-server connection (Start_gsvOnline.cpp)

    static constexpr std::string_view kZone = "myOrvantaDemo";
    static constexpr std::string_view kLobbyRoom = "homeChat";
    static constexpr std::string_view kConnectFailedEnglish = "Can not connect to the game server .. Please try again";
    static constexpr std::string_view kConnectFailedArabic = "تعذر الاتصال بخادم اللعبة .. حاول مرة أخرى";

    // Called by every Home screen when it is built: logged in, it joins "homeChat" again; otherwise it makes a new
    // client and starts the login chain (configuration, connection, login, buddy list, "homeChat").
    void go_game();
    // After Home has left its room and dropped the connection: unhooks every handler and the keep-alive, drops
    // the client and leaves this object not logged in, whether or not the client reported the drop.
    void destroyGSV();
    // The keep-alive tick: "t" to the zone on "home" and "table" only.
    void checkMyConnection();
    // The users to whom this run sent a friend request ("Invite buddy"); an "Accept Buddy" is taken only from one
    // of them, once.
    void noteBuddyAsked(const std::string& userName);
    // The app object this one reports to.
    AppLink& app() { return app_; }
    // Before a round is built again from the server's record: every hand, dealt list and card on the table goes,
    // so that no card shows twice.
    void clearDealtCards();

    // [SECTION] Dealer and hand builder

    // Deals an offline round: shuffles a 52-card deck and writes 13 cards into each hand text, card i of the
    // shuffled deck (top first) to player (i mod 4) + 1, in dealing order.
    void dealCards2();
    // Starts an online round from the hand texts the server dealt (UserData.PlayerCardsArray): puts the trick view
    // on the table, shows the local seat's hand, builds the four hands face up and lays them out. Needs the table
    // screen and the four seat records with empty hands. A text that is not a hand is traced and builds no cards.
    void send_cards_to_all_players();

    // The dealer's working lists of card texts, one per player, and the deck of the last deal.
    std::array<std::vector<std::string>, 4> temp_array_cards_player{};
    std::shared_ptr<velmora::visual::VisualDeck> visualDeck;

private:
    // What both resets set alike: every seat's Dash answer, auction entry, bid, final call, "With" links and card
    // list, the phase "dashCall" and the auction's start.
    void resetAuctionAndCalls();
    // The side of the table at which a chair sits as the local player sees it; nothing while `myChair` names no
    // seat to see the table from.
    std::optional<int> sideOfChair(int chair) const;

    // The client's event handlers (Start_gsvOnline.cpp).
    void hookClient();
    void onConfigLoadFailed(const platform::gsv::ConfigLoadFailed& failure);
    void onConnection(const platform::gsv::ConnectionResult& result);
    void onLogin(const platform::gsv::LoginOk& reply);
    void onLoginError(const platform::gsv::LoginError& error);
    void onBuddyListInitialized(const platform::gsv::BuddyListInit& init);
    void onConnectionLost(const platform::gsv::ConnectionLost& lost);
    void onRoomJoin(const platform::gsv::RoomJoined& joined);
    void onExtensionResponse(const platform::gsv::ExtensionResponse& response);
    void onPrivateMessage(const platform::gsv::PrivateMessage& message);
    void updateOnlineState(const platform::gsv::BuddyOnlineStateUpdate& update);
    // A failed connection or login: Home's message, so that an empty lobby is not silent.
    void connectFailed(const std::string& reason);
    // Drops the client on the next loop turn, since the caller may be inside one of its signals.
    void retireClient();

    AppLink& app_;
    platform::Connections clientHandlers_;
    platform::Connection keepAlive_;
    std::vector<std::string> buddiesAsked_;
    platform::Loop& loop_;
    std::vector<std::unique_ptr<platform::gsv::Client>> retiredClients_;
    platform::Lifetime lifetime_;
    velmora::visual::CardMotion::Scope motion_;
    std::mt19937 dealRandom_;
};

}  // namespace connection
