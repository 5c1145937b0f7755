#pragma once
// The offline trick routine (`StartGame._TrickOffline`): the winner of a complete trick, the sweep of its four
// cards to the winner's side, the view of the last trick in the table's last-trick layer, and each seat's
// tricks-and-call text.
//
// Index:
//   [SECTION] The trick's end
//   [SECTION] Last trick
//   [SECTION] Tricks texts

#include <array>
#include <functional>
#include <memory>

#include "platform/core/Signal.h"
#include "platform/display/Geometry.h"
#include "platform/tween/Tweener.h"

namespace velmora::visual {
class VisualCard;
class TableDeck;
}  // namespace velmora::visual
namespace table {
class Table;
}
namespace platform {
class Container;
class TextField;
}  // namespace platform

namespace offline {

class StartGame;

class TRICK_OFFLINE {
public:
    using CardView = std::shared_ptr<velmora::visual::VisualCard>;

    // The sweep: each card waits, then moves in this time; the last trick is shown this long after the sweep.
    static constexpr double kSweepDelaySeconds = 0.1;
    static constexpr double kSweepSeconds = 0.1;
    static constexpr double kLastTrickSeconds = 0.1;
    // Colours of a tricks text: the call made, more tricks than called, anything else (a call not fixed too).
    static constexpr platform::Rgb kCallMadeColor = 0x99FF00;
    static constexpr platform::Rgb kOverCallColor = 0xFF0000;
    static constexpr platform::Rgb kOpenCallColor = 0xFFFFFF;

    // `engine` owns this object; both it and `table` outlive it.
    TRICK_OFFLINE(StartGame& engine, table::Table& table);

    // [SECTION] The trick's end
    // The winner of the four cards on the table, by seat: trick_winner (and trick_winner_new). False, traced,
    // when the trick is not whole, and nothing is decided.
    bool CheckTrickWinnerOFFLINE();
    // Sweeps the four cards to the winner's side; the first sweep to end collects the trick (end_trick).
    void finish_trick();
    // Takes the trick's cards off the table and hands over to the engine's next trick; only once per trick.
    void end_trick();
    // Where the sweep takes the cards of a trick won at `side` (0 bottom, 1 right, 2 top, 3 left): past the edge
    // the side's cards came in from.
    static platform::Point sweepTarget(const velmora::visual::TableDeck& deck, int side);
    // Moves every card of the trick view that lies on it to `target` in `seconds` after `delay`, each tween owned
    // by `owner`; `ended` runs at the end of each, or once after the same time when no card is on the view.
    static void sweepCards(platform::Tweener& tweens, const platform::Owner& owner, velmora::visual::TableDeck& deck,
                           platform::Point target, double seconds, double delay, const std::function<void()>& ended);

    // [SECTION] Last trick
    // The previous trick leaves the last-trick layer and the trick just collected takes its place 0.1 s later,
    // unless it was the round's last.
    void UpdateLastTrick();
    // The four last cards into the layer at their resting places; nothing while one of them is missing.
    void AddLastTrick();
    // The four last cards out of the layer; nothing while one is missing or they are not in it.
    void RemoveLastTrick();

    // [SECTION] Tricks texts
    // Each seat's "won/call" on its panel ("won/-" while the call is not fixed), green when the call is made,
    // red when more tricks were won than called, white otherwise.
    void UpdateTricksText();

    // The four cards of the last collected trick, by seat.
    CardView lastCard1, lastCard2, lastCard3, lastCard4;

private:
    // The tricks text of a seat's panel, looked up once per panel.
    platform::TextField* tricksText(int seat);

    StartGame& engine_;
    table::Table& table_;
    struct TricksText {
        const platform::Container* panel = nullptr;
        std::weak_ptr<platform::TextField> text;
    };
    std::array<TricksText, 4> tricksTexts_{};
    // Guards the sweep tweens and the delayed last-trick view: none outlives the trick routine.
    platform::Lifetime lifetime_;
};

}  // namespace offline
