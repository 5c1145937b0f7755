#pragma once
// The offline engine of a table screen (`Table._OFFLINEGame`), with its computer seats, its scores and its trick
// routine.
//
// The engine plays the game server's part offline: it deals and builds the hands, runs the round controller, and
// moves the turn from seat to seat (CheckState, SwitchTurn) through the auction, "With", the calls and the
// thirteen tricks, with the computer seats answering by the strategies; after the last trick the scorer scores the
// round and hands back to RoundFinished, which deals the next round or ends the game. Every wait is a delayed call
// or a tween that dies with the engine.
//
// Index:
//   [SECTION] Game and deal
//   [SECTION] Turn engine
//   [SECTION] Auction and calls
//   [SECTION] Tricks
//   [SECTION] Round end
//   [SECTION] Counters and parts

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cards/core/Card.h"
#include "offline/CPU.h"
#include "offline/ScoreOffline.h"
#include "offline/TrickOffline.h"
#include "platform/core/Signal.h"
#include "rounds/RoundHost.h"

namespace platform {
class DisplayObject;
class TextEngine;
}  // namespace platform

namespace velmora::visual {
class VisualCard;
}
namespace table {
class Table;
}

namespace offline {

class StartGame : public rounds::OfflineEngine {
public:
    // The store of the offline points and its key, set to 100 when absent.
    static constexpr std::string_view kStoreName = "MySavedDataOffline";
    static constexpr std::string_view kPointsKey = "MyPoints";

    // The delays of the turn engine, in seconds.
    static constexpr double kComputerBidSeconds = 0.2;
    static constexpr double kDashedTurnSeconds = 1.0;
    static constexpr double kHumanWinsAuctionSeconds = 1.0;
    static constexpr double kLastHumanCallSeconds = 1.0;
    // After any card the next seat moves this much later; a complete trick is swept this long after its winner
    // is decided; the round is scored this long after its last trick is collected.
    static constexpr double kCardSeconds = 0.5;
    static constexpr double kTrickDecidedSeconds = 0.5;
    static constexpr double kScoringSeconds = 1.0;

    // `table` owns the engine.
    explicit StartGame(table::Table& table);
    ~StartGame() override;

    // [SECTION] Game and deal

    // The four seats' names, seat 1 the local player; written by the table before the game starts.
    std::string P1Name, P2Name, P3Name, P4Name;

    // Starts a game on the table that has just been put on display.
    void Start();
    // Whether `Start` has run on this engine.
    bool started() const { return started_; }
    // The start of every round: a new deal, the hands built and laid out, the round started, then the tricks and
    // score texts.
    void new_round();
    // The engine's own hand builder: the local hand on the hand strip, each seat's hand text read into face-up
    // card views (a text that is not a hand builds no cards, traced), the hands laid out, then the round started.
    void send_cards_to_all_players();
    // The round controller for the dealt round: the phase "dashCall" and the Dash question.
    void startRound();
    // Resets the engine's per-round counters.
    void Destroy();

    // [SECTION] Turn engine (the round controllers' calls, rounds::OfflineEngine)
    void CheckState() override;
    void SwitchTurn() override;
    void countPass() override;
    void countCall() override;
    void MakeHumanCall() override;
    void set_final_human_bid() override;
    void call_nextOFFLINE() override;
    void LastCallerHumanOffline() override;
    // The local player's card, already out of his hand: onto the table, into the trick and out of his hand text.
    // The chair is always the local one offline and is not read.
    void send_player_card_to_server(int index, rounds::CardView card) override;

    // Steps that chain without a delay; more than this in one chain is a fault of the round's state, stopped.
    static constexpr int kMostChainedSteps = 16;

    // [SECTION] Auction and calls
    // The local player's bid turn: the panel on the standing bid, or the turn passed on when he is out.
    void playHumanBid();
    // The end of the auction, three seats passed: the seat left is the bid winner.
    void checkBidWinnerOffline();
    // CannotCall for the last caller: 13 less the other seats' calls (a dashed local seat's call is 0).
    void CalculateRisk();
    // The count of the hand controller of the round's play.
    static constexpr int kPlayCountLimit = 10;

    // [SECTION] Tricks
    // A card of chair `chair` enters the trick: counted, kept by chair and in play order (the first card fixes
    // the suit led) and shown on the table at the chair's side. The seat's hand is the caller's.
    void addCardToTrick(int chair, const rounds::CardView& card);
    // Takes a card out of the hand text of the seat to move (`framedCard` is its card text between two commas;
    // the text then starts with ","), and moves the turn on 0.5 s later. A card not in the text leaves it as it
    // was, the turn moving on all the same.
    void RemoveCardString(std::string_view framedCard);
    // Whether the seat to move (chair tempChair) may play `card`: with the trick empty any card, which then fixes
    // the suit led; otherwise the follow-suit rule of the round's play controller.
    bool checkRoles(const rounds::CardView& card);
    // The step after a collected trick: counted for its winner, who leads the next one, or after the 13th the
    // round's scoring 1 s later.
    void reset_trick();

    // [SECTION] Round end
    // The round's end, once its scores are written: the round's state cleared, then the next deal, or the game's
    // end after its last round.
    void RoundFinished();
    // The next round of the same game: new seats, every seat in the auction, the round counter on, the deal.
    void startNewRound();

    // [SECTION] Counters and parts
    // The engine's counters for the round (all 0 at every deal).
    int PassCounter = 0;
    int CallCounter = 0;
    int P1TricksWon = 0, P2TricksWon = 0, P3TricksWon = 0, P4TricksWon = 0;
    bool SpeialCaseWith = false;
    int tempChair = 0;
    int CannotCall = 0;
    int p2FinalBid = 0, p3FinalBid = 0, p4FinalBid = 0;
    int player1_final_call_to_be_reduced_for_risk = 0, player2_final_call_to_be_reduced_for_risk = 0,
        player3_final_call_to_be_reduced_for_risk = 0, player4_final_call_to_be_reduced_for_risk = 0;
    // P1TricksWon..P4TricksWon by player number; any other number throws std::out_of_range.
    int& tricksWonOf(int seat);

    std::unique_ptr<CPU> _CPU;
    std::unique_ptr<SCORE_OFFLINE> _SCORE_OFFLINE;
    std::unique_ptr<TRICK_OFFLINE> _TrickOffline;

private:
    // A computer seat's bid turn: a bid or a pass by the bid strategy, unless it has passed already.
    void computerBid(int seat);
    // The human bid winner's final-bid panel.
    void openFinalBid();
    // The "With" seats once the final bid is fixed, then the first call step (or play, when nobody is left).
    void resolveWith(int bidWinner);
    void startCallPhase(int bidWinner);
    // One seat's call step, and a computer seat's call when it is the last caller.
    void callStep(int seat);
    void computerLastCall(int seat);
    // Play opens with the bid winner to lead: the hand controller made, then the first step at once or after
    // `delay` seconds.
    void startPlay(double delay);
    // The trick's sweep and the round's scoring, each as a step of its own for `after`.
    void sweepTrick();
    void scoreRound();
    // The game's end: the points and level, and the summary with the final order.
    void endGame();
    // The dealt hand of a seat as cards.
    std::vector<velmora::core::Card> handOf(int seat) const;
    // `fn` after `seconds`, dropped when the engine is gone (the table left).
    void after(double seconds, void (StartGame::*fn)());

    table::Table& table_;
    // The face pictures of the last deal's views, and the text engine that laid them out. A face serves the next
    // deal's view of its card once the old view is gone; faces laid out by another engine are made again.
    struct DealtFace {
        velmora::core::Card card;
        std::shared_ptr<platform::DisplayObject> face;
    };
    std::vector<DealtFace> dealtFaces_;
    const platform::TextEngine* dealtWith_ = nullptr;
    bool started_ = false;
    platform::Lifetime lifetime_;
    int chainedSteps_ = 0;
};

}  // namespace offline
