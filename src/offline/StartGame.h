#pragma once
// The offline engine of a table screen (`Table._OFFLINEGame`), with its computer seats, its scores and its trick
// routine.
//
// The engine plays the game server's part offline: it deals, runs the round controller, and moves the turn from
// seat to seat (CheckState, SwitchTurn) through the auction, "With" and the calls, with the computer seats
// answering by the strategies and every wait a delayed call that dies with the engine.
//
// FIXME: the thirteen tricks, the scoring, the score sheet, the game's end, the offline badges and the engine's own
// hand builder come with the offline tricks and scoring; play stops after the bid winner's first turn.

#include <memory>
#include <string>
#include <vector>

#include "cards/core/Card.h"
#include "offline/ScoreOffline.h"
#include "platform/core/Signal.h"
#include "rounds/RoundHost.h"

namespace velmora::visual {
class VisualCard;
}
namespace table {
class Table;
}

namespace offline {

// The computer seats.
class CPU {
public:
    // Clears what the computer seats keep of a game; so far, the card views they put on the table.
    void Destroy();
    std::vector<std::shared_ptr<velmora::visual::VisualCard>> tempCardsTableArray;
    // The bids the computer seats made after the local player passed, this round; 0 at every deal.
    int LoopCounter = 0;
};

// The offline trick routine. FIXME: the last trick's cards come with the offline tricks.
class TRICK_OFFLINE {
public:
    void RemoveLastTrick() {}
};

class StartGame : public rounds::OfflineEngine {
public:
    // The store of the offline points and its key, set to 100 when absent.
    static constexpr std::string_view kStoreName = "MySavedDataOffline";
    static constexpr std::string_view kPointsKey = "MyPoints";

    // `table` owns the engine.
    explicit StartGame(table::Table& table);
    ~StartGame() override;

    // The four seats' names, seat 1 the local player; written by the table before the game starts.
    std::string P1Name, P2Name, P3Name, P4Name;

    // Starts a game on the table that has just been put on display.
    void Start();
    // Whether `Start` has run on this engine.
    bool started() const { return started_; }
    // The start of every round: a new deal and the hands built and laid out.
    void new_round();
    // Resets the engine's per-round counters.
    void Destroy();
    // The round's end, once its scores are written: the next deal, or the game's end after its last round.
    void RoundFinished();
    // The next round of the same game.
    void startNewRound();

    // The delays of the turn engine, in seconds.
    static constexpr double kComputerBidSeconds = 0.2;
    static constexpr double kDashedTurnSeconds = 1.0;
    static constexpr double kHumanWinsAuctionSeconds = 1.0;
    static constexpr double kLastHumanCallSeconds = 1.0;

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

    // The round controller for the dealt round: the phase "dashCall" and the Dash question.
    void startRound();
    // The local player's bid turn: the panel on the standing bid, or the turn passed on when he is out.
    void playHumanBid();
    // The end of the auction, three seats passed: the seat left is the bid winner.
    void checkBidWinnerOffline();
    // CannotCall for the last caller: 13 less the other seats' calls (a dashed local seat's call is 0).
    void CalculateRisk();

    // The count of the hand controller of the round's play.
    static constexpr int kPlayCountLimit = 10;
    // Steps that chain without a delay; more than this in one chain is a fault of the round's state, stopped.
    static constexpr int kMostChainedSteps = 16;

    // The round controllers' calls into the engine (rounds::OfflineEngine).
    void CheckState() override;
    void SwitchTurn() override;
    void countPass() override;
    void countCall() override;
    void MakeHumanCall() override;
    void set_final_human_bid() override;
    void call_nextOFFLINE() override;
    void LastCallerHumanOffline() override;
    void send_player_card_to_server(int index, rounds::CardView card) override;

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
    // The dealt hand of a seat as cards.
    std::vector<velmora::core::Card> handOf(int seat) const;
    // `fn` after `seconds`, dropped when the engine is gone (the table left).
    void after(double seconds, void (StartGame::*fn)());

    table::Table& table_;
    bool started_ = false;
    platform::Lifetime lifetime_;
    int chainedSteps_ = 0;
};

}  // namespace offline
