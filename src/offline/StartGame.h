#pragma once
// The offline engine of a table screen (`Table._OFFLINEGame`), with its computer seats, its scores and its trick
// routine.
//
// FIXME: the offline game itself (the Dash question, the auction, "With", the final calls, the thirteen tricks,
// the scoring, the score sheet, the game's end and the computer players' moves) comes with the offline game. Until
// then `Start` does what the table screen's own parts show: the seats' names, standing badges and level, the seat
// records and the first deal with the local hand laid out.

#include <memory>
#include <string>
#include <vector>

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
};

// The offline scores. FIXME: the totals, the per-round flags and the score-sheet lists come with the scoring.
class SCORE_OFFLINE {
public:
    void Destroy() {}
};

// The offline trick routine. FIXME: the last trick's cards come with the offline tricks.
class TRICK_OFFLINE {
public:
    void RemoveLastTrick() {}
};

class StartGame {
public:
    // The store of the offline points and its key, set to 100 when absent.
    static constexpr std::string_view kStoreName = "MySavedDataOffline";
    static constexpr std::string_view kPointsKey = "MyPoints";

    // `table` owns the engine.
    explicit StartGame(table::Table& table);
    ~StartGame();

    // The four seats' names, seat 1 the local player; written by the table before the game starts.
    std::string P1Name, P2Name, P3Name, P4Name;

    // Starts a game on the table that has just been put on display.
    void Start();
    // Whether `Start` has run on this engine.
    bool started() const { return started_; }
    // The start of every round: a new deal and the hands built and laid out.
    void new_round();
    // Resets the engine's per-round counters.
    void Destroy() {}

    std::unique_ptr<CPU> _CPU;
    std::unique_ptr<SCORE_OFFLINE> _SCORE_OFFLINE;
    std::unique_ptr<TRICK_OFFLINE> _TrickOffline;

private:
    table::Table& table_;
    bool started_ = false;
};

}  // namespace offline
