// Index:
//   [SECTION] Construction
//   [SECTION] Per-seat fields by number
//   [SECTION] Resets
//   [SECTION] Dealer and hand builder

#include "connection/Start_gsv.h"

#include <stdexcept>
#include <string>

#include "cards/core/CardText.h"
#include "connection/ARRANGE.h"
#include "connection/AppLink.h"
#include "connection/Seats.h"
#include "connection/TableParts.h"
#include "offline/Seats.h"
#include "online/TableServices.h"
#include "platform/core/Trace.h"
#include "platform/display/MovieClip.h"

namespace connection {

namespace {

constexpr std::string_view kTrace = "connection";

// Marked as never returning, so `pick` needs no return value after its default case.
[[noreturn]] void noSuchPlayer(int player) {
    throw std::out_of_range("Unknown player number (" + std::to_string(player) + ")");
}

// Answers a reference to the caller's own field, so the accessors built on it serve for reading
// and writing alike. A number outside 1 to 4 throws instead of falling back to some seat.
template <typename T>
T& pick(int player, T& p1, T& p2, T& p3, T& p4) {
    switch (player) {
        case 1:
            return p1;
        case 2:
            return p2;
        case 3:
            return p3;
        case 4:
            return p4;
        default:
            noSuchPlayer(player);
    }
}

// Null covers a missing panel, a path that finds nothing and an object that is no movie clip, so
// callers need a single test.
platform::MovieClip* clipAt(platform::Container* panel, std::string_view path) {
    if (!panel) return nullptr;
    return dynamic_cast<platform::MovieClip*>(panel->find(path));
}

}  // namespace

// [SECTION] Construction

Start_gsv::Start_gsv(platform::Tweener& tweens, AppLink& app, std::uint32_t dealSeed, const LobbyMaker& makeLobby)
    : _SaveGame(std::make_unique<SaveGame>(*this)),
      _SCORE(std::make_unique<SCORE>(*this, app)),
      _ResetMyVars(std::make_unique<ResetMyVars>()),
      _LOBBY(makeLobby ? makeLobby(*this, app, tweens) : std::make_unique<LobbyBase>(*this, app, tweens)),
      checkTimer(std::make_unique<platform::Timer>(tweens.loop(), kKeepAliveSeconds)),
      _Spectator(std::make_unique<Spectator>()),
      _UserData(std::make_unique<UserData>(*this, app)),
      app_(app),
      loop_(tweens.loop()),
      motion_(tweens),
      dealRandom_(dealSeed) {
    // The trick view asks this object for the side of a chair; the destructor takes the question back, since
    // the view may outlive it inside the display tree.
    tableDeck = std::make_shared<velmora::visual::TableDeck>([this](int chair) { return sideOfChair(chair); });
}

Start_gsv::~Start_gsv() {
    // The stored function captures this object and would dangle in a view that lives on.
    tableDeck->setSideOfChair({});
}

// Uses the offline rule, so a round restored by SaveGame::FillLoadedData opens with the same seat
// as that round offline.
int Start_gsv::bidTurnOf(int round) {
    return offline::firstBidder(round);
}

std::optional<int> Start_gsv::sideOfChair(int chair) const {
    // This test is needed because panelForChair answers a panel for any number, even for a local
    // chair that sees no table. Watching from chair 5, chair 0 is on side 3.
    if (!seesTable(myChair)) return std::nullopt;
    return panelForChair(chair, myChair);
}

// [SECTION] Per-seat fields by number

std::string& Start_gsv::handTextOf(int player) {
    return pick(player, string_array_cards_player_1, string_array_cards_player_2, string_array_cards_player_3,
                string_array_cards_player_4);
}

std::vector<CardView>& Start_gsv::krootOf(int player) {
    return pick(player, array_kroot_player_1, array_kroot_player_2, array_kroot_player_3, array_kroot_player_4);
}

std::string& Start_gsv::dashOf(int player) {
    return pick(player, player1Dash, player2Dash, player3Dash, player4Dash);
}

std::string& Start_gsv::callOf(int player) {
    return pick(player, player1Call, player2Call, player3Call, player4Call);
}

int& Start_gsv::bidOf(int player) {
    return pick(player, player1_bid, player2_bid, player3_bid, player4_bid);
}

int& Start_gsv::suitOf(int player) {
    return pick(player, player1_suit, player2_suit, player3_suit, player4_suit);
}

int& Start_gsv::finalCallOf(int player) {
    return pick(player, player1_final_call, player2_final_call, player3_final_call, player4_final_call);
}

int& Start_gsv::tartebOf(int player) {
    return pick(player, P1tarteb, P2tarteb, P3tarteb, P4tarteb);
}

SeatRecord& Start_gsv::playerOf(int player) {
    return pick(player, player1, player2, player3, player4);
}

// The row is the player and the column the other seat, so (2, 3) answers player2_with_player3, a
// different field from (3, 2).
int& Start_gsv::withOf(int player, int other) {
    int* const fields[4][4] = {
        {nullptr, &player1_with_player2, &player1_with_player3, &player1_with_player4},
        {&player2_with_player1, nullptr, &player2_with_player3, &player2_with_player4},
        {&player3_with_player1, &player3_with_player2, nullptr, &player3_with_player4},
        {&player4_with_player1, &player4_with_player2, &player4_with_player3, nullptr},
    };
    if (player < 1 || player > 4) noSuchPlayer(player);
    // The diagonal holds null pointers, so a player paired with itself has to be refused before
    // the dereference below.
    if (other < 1 || other > 4 || other == player) noSuchPlayer(other);
    return *fields[player - 1][other - 1];
}

// [SECTION] Resets

void Start_gsv::makePlayers() {
    players.clear();
    for (unsigned n = 1; n <= 4; ++n) {
        players.push_back(std::make_shared<velmora::visual::Player>(n, velmora::visual::SpreadingDirection::NORTH, 0));
    }
    // The named records must follow the list; left alone they would still refer to the replaced
    // players and their old hands.
    player1 = players[0];
    player2 = players[1];
    player3 = players[2];
    player4 = players[3];
}

void Start_gsv::add_players_data() {
    TableParts* table = app_.displayedTable();
    if (!table) {
        platform::debugTrace(kTrace, "add_players_data: the table screen is not displayed");
        return;
    }
    // Counts panels, not chairs, so it needs no local chair. A missing panel is traced and the
    // others are still prepared.
    for (int p = 0; p < 4; ++p) {
        platform::Container* panel = table->seatPanel(p);
        if (!panel) {
            platform::debugTrace(kTrace, "add_players_data: seat panel " + std::to_string(p) + " is missing");
            continue;
        }
        if (auto* countdown = clipAt(panel, "player_image.timer_human")) countdown->gotoAndStop(1);
        if (auto* badge = panel->find("comboIcon")) badge->setVisible(false);
        // Online, every panel starts with the frame the app reports as the chosen avatar; offline
        // the avatars are left untouched.
        if (!IsOffline) {
            if (auto* avatar = clipAt(panel, "player_image.avatar")) avatar->gotoAndStop(app_.chosenAvatar());
        }
    }
}

// The part of the reset that a new round and a teardown share. Hand texts, round number and scores
// are not touched here, since they must survive from one round to the next.
void Start_gsv::resetAuctionAndCalls() {
    for (int n = 1; n <= 4; ++n) {
        finalCallOf(n) = -1;
        dashOf(n) = "empty";
        callOf(n) = "call";
        bidOf(n) = -1;
        suitOf(n) = 5;
        krootOf(n) = {};
        for (int other = 1; other <= 4; ++other) {
            // withOf throws for a player paired with itself.
            if (other != n) withOf(n, other) = 5;
        }
    }
    current_state = "dashCall";
    minimumCall = 4;
    minimumSuit = 0;
    BidWinner = 5;
    onlineBidLoopCounter = 0;
}

void Start_gsv::ResetForNewRound() {
    resetAuctionAndCalls();
    // The phase is kept both here and in current_state; both go back to the same value so that
    // they agree at the start of a round.
    _UserData->CurrentState = "dashCall";
    _UserData->DashArray.fill("empty");
}

void Start_gsv::Reset_Vars_Quit() {
    // The table-state record keeps its phase and Dash answers: the next table's record replaces them.
    resetAuctionAndCalls();
    // Only the teardown empties the hand texts; ResetForNewRound leaves them as they are.
    for (int n = 1; n <= 4; ++n) handTextOf(n).clear();
    final_call = 4;
    final_suit = 0;
    total_call_tricks = 0;
    current_trick = 0;
    trick_count = 0;
    trick_winner = 0;
    first_caller = 1;
    who_is_turn = 1;
    current_round = 1;
    player_position.clear();
    room_creator = false;
    array_trick_cards = {};
    for (auto& dealt : temp_array_cards_player) dealt = {};
    trick_ended = false;
    dash_phase_finished = false;

    TableParts* table = app_.displayedTable();
    if (!table) platform::debugTrace(kTrace, "Reset_Vars_Quit: the table screen is not displayed");
    // The table may be null here; this overload accepts that, so the shared state is reset even
    // when the screen is already gone.
    _SCORE->ResetBool(table);
    if (table) {
        table->destroyOfflineGame();
        table->clearTableCardLists();
    }
    // Assigned directly instead of through UpdateScoreText, so the score texts on the seat panels
    // are not rewritten here.
    _SCORE->P1Score = _SCORE->P2Score = _SCORE->P3Score = _SCORE->P4Score = 0;
    for (auto* list : {&_SCORE->P1ArrayCalls, &_SCORE->P2ArrayCalls, &_SCORE->P3ArrayCalls, &_SCORE->P4ArrayCalls,
                       &_SCORE->P1ArrayScore, &_SCORE->P2ArrayScore, &_SCORE->P3ArrayScore, &_SCORE->P4ArrayScore,
                       &_SCORE->P1ArrayTricks, &_SCORE->P2ArrayTricks, &_SCORE->P3ArrayTricks, &_SCORE->P4ArrayTricks,
                       &_SCORE->OverUnderArray, &_SCORE->ColorArray, &_SCORE->BidwinnerArray}) {
        *list = {};
    }
    // Without this, UpdateMyPoints would take the next table's points for counted and return
    // early.
    _SCORE->MyPointsUpdated = false;
    Destroy();
}

void Start_gsv::Destroy() {
    // Chair 0 is a real seat, so after this sideOfChair answers as for the player sitting there,
    // not with nothing.
    myChair = 0;
    for (int n = 1; n <= 4; ++n) tartebOf(n) = 0;
    if (TableParts* table = app_.displayedTable()) table->dispatcher().WaitingRoundFinish = false;
}

// [SECTION] Dealer and hand builder

void Start_gsv::clearDealtCards() {
    // The hands leave the display before makePlayers replaces the players, because the new players
    // no longer lead to the old containers.
    for (const auto& player : players) {
        if (player && player->playerDeck && player->playerDeck->container)
            player->playerDeck->container->removeFromParent();
    }
    // Fresh players come with fresh hands. When the seats were not made yet, the list is left as
    // it is.
    if (players.size() == 4) makePlayers();
    for (int n = 1; n <= 4; ++n) krootOf(n) = {};
    array_trick_cards = {};
    tableDeck->reset();
}

// Deals into the four card lists and the hand texts only; no card view is put on the table here.
// The generator is seeded once at construction and moves on with each shuffle, so successive deals
// differ while the same seed repeats the same series.
void Start_gsv::dealCards2() {
    for (auto& dealt : temp_array_cards_player) dealt.clear();
    visualDeck = std::make_shared<velmora::visual::VisualDeck>(velmora::core::WITHOUT_JOKERS);
    visualDeck->shuffle(dealRandom_);
    const auto& cards = visualDeck->_deck.cards;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Cards go round the seats one at a time: cards 0, 4 and 8 to player 1, cards 1, 5 and 9
        // to player 2.
        temp_array_cards_player[i % 4].push_back(velmora::core::cardText(cards[i]));
    }
    for (int n = 1; n <= 4; ++n) {
        std::string& text = handTextOf(n);
        text.clear();
        // Every card is followed by a comma, the last one too.
        for (const auto& card : temp_array_cards_player[static_cast<std::size_t>(n - 1)]) text += card + ",";
    }
}

// Builds the hands from the texts in the table-state record, not from the texts dealCards2 writes.
// Cards are added to what the players already hold, so a caller that deals again must first clear
// the hands and the kroot lists, as FillLoadedData does.
void Start_gsv::send_cards_to_all_players() {
    TableParts* table = app_.displayedTable();
    if (!table) {
        platform::debugTrace(kTrace, "send_cards_to_all_players: the table screen is not displayed");
        return;
    }
    std::array<std::string, 4> texts;
    const auto& dealt = _UserData->PlayerCardsArray;
    // Bounded by both sizes: a record with fewer than four hands leaves the remaining texts empty,
    // and extra ones are ignored.
    for (std::size_t i = 0; i < texts.size() && i < dealt.size(); ++i) texts[i] = dealt[i];

    // Done before the chair tests, so the trick view is on the table even when no hands are laid
    // out.
    table->trickLayer().addChild(tableDeck);
    if (myChair >= 4 && myChair <= 7) {
        for (const auto& text : texts) {
            // A watcher gets no hands until all four texts are there. A seated player is not held
            // up by an empty text.
            if (text.empty()) return;
        }
    } else if (myChair < 0 || myChair > 3) {
        return;
    }
    if (players.size() != 4) {
        platform::debugTrace(kTrace, "send_cards_to_all_players: the seats are not made");
        return;
    }
    // Only the hand at the bottom goes into the strip: the player's own, or for a watcher that of
    // the watched seat, chair 6 giving index 2.
    table->handStrip().addChild(players[static_cast<std::size_t>(myChair % 4)]->playerDeck->container);

    for (int n = 1; n <= 4; ++n) {
        const std::string& text = texts[static_cast<std::size_t>(n - 1)];
        // Another seat's hand comes as one "x," per card: face-down stand-ins, not in the dealt list.
        if (const auto hidden = online::hiddenHandSize(text)) {
            for (std::size_t i = 0; i < *hidden; ++i)
                players[static_cast<std::size_t>(n - 1)]->addCard(online::makeHiddenCard());
            continue;
        }
        const auto cards = velmora::core::readHand(text);
        if (!cards) {
            platform::debugTrace(kTrace, "send_cards_to_all_players: hand text of player " + std::to_string(n) +
                                             " is not a hand: \"" + texts[static_cast<std::size_t>(n - 1)] + "\"");
            // An unreadable text costs only that seat its cards; the other hands are still built.
            continue;
        }
        for (const auto& card : *cards) {
            auto view = std::make_shared<velmora::visual::VisualCard>(card);
            players[static_cast<std::size_t>(n - 1)]->addCard(view);
            // The hand and the kroot list share one view, so a change to the card shows through
            // both.
            krootOf(n).push_back(std::move(view));
        }
    }
    // Runs once after the loop, when every hand has its cards.
    table->dispatcher().arrange();
    // Comes last and so overrides a turn set earlier, such as the opener chosen by FillLoadedData,
    // but only for the room's creator at chair 0, or watching it as chair 4, in round 1.
    if ((myChair == 0 || myChair == 4) && room_creator && current_round == 1) who_is_turn = 1;
}

}  // namespace connection
