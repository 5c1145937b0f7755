#pragma once
// Plays the local seat of a table as a player would (seat 1 offline; online the seat of the local chair), by the
// computer seats' own strategies: "no" on the Dash question, the bid strategy's bid or pass on the bid panel, the
// standing bid as the final bid, the call estimate on the call panel (the last caller's step off the forbidden number
// included), and the card strategy's card tapped in the hand strip. Every choice is made by tapping what is on the
// stage, through its hit test, and only a tap whose press lands on the control itself counts; a tap that cannot reach
// its control, or a panel that stays open after its answer, is recorded as a fault rather than worked around.
//
// Like a player, the driver answers a prompt once it has been up for a moment (kReactionSeconds), when the panel's
// markers have come to rest, and it taps only the number or suit that differs from the panel's selection.
//
// The driver keeps no clock of its own: its owner moves the virtual clock and calls `act` between steps.
// Header-only, so that the benchmark of a whole game uses it too; it depends on no test framework.
//
// Index:
//   [SECTION] Moves and faults
//   [SECTION] Looking at the table
//   [SECTION] The local seat's choices
//   [SECTION] Taps

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cards/core/Card.h"
#include "cards/visual/VisualCard.h"
#include "connection/Start_gsv.h"
#include "offline/AuctionRules.h"
#include "offline/BidAI.h"
#include "offline/CallEstimate.h"
#include "offline/CardChoice.h"
#include "offline/Seats.h"
#include "offline/StartGame.h"
#include "offline/TrickRules.h"
#include "online/TableServices.h"
#include "platform/core/Loop.h"
#include "platform/display/PathLookup.h"
#include "platform/display/Stage.h"
#include "rounds/Rounds.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace offline_test {

// [SECTION] Moves and faults

// What one look at the table made the local seat do.
enum class LocalMove { None, NoDash, Bid, Pass, FinalBid, Call, LastCall, Card };

struct LocalMoveCounts {
    int noDash = 0, bids = 0, passes = 0, finalBids = 0, calls = 0, lastCalls = 0, cards = 0;
    int total() const { return noDash + bids + passes + finalBids + calls + lastCalls + cards; }
};

class LocalSeatDriver {
public:
    // How long a prompt is up before the driver answers it: longer than the bid panel's marker slides (0.1 s).
    static constexpr double kReactionSeconds = 0.25;

    // `stage` shows `app`, whose services' loop is the clock; both outlive the driver. The table is looked up at
    // every look, so the driver serves one table after another.
    LocalSeatDriver(platform::Stage& stage, shell::orvanta_web9& app) : stage_(stage), app_(app) {}

    // Looks at the table once and, when a panel or the hand has waited for the local seat long enough, makes its
    // move. A move that went wrong is added to `faults`, and from then on the driver makes no move.
    LocalMove act() {
        if (!faults_.empty()) return LocalMove::None;
        table::Table* screen = table();
        if (!screen || !screen->_OFFLINEGame || !screen->_TRICKS || !app_.rounds) return LocalMove::None;
        screen_ = screen;
        const Prompt prompt = promptUp();
        if (prompt == Prompt::None || prompt != seen_) {
            seen_ = prompt;
            seenAt_ = now();
            return LocalMove::None;
        }
        if (now() - seenAt_ < kReactionSeconds) return LocalMove::None;
        seen_ = Prompt::None;
        const LocalMove move = answer(prompt, *screen->_OFFLINEGame);
        count(move);
        return move;
    }

    // Empty while every move went as a player's would.
    const std::vector<std::string>& faults() const { return faults_; }
    const LocalMoveCounts& moves() const { return moves_; }
    // The cards the driver played, in order, each checked legal against the hand it left.
    const std::vector<velmora::core::Card>& cardsPlayed() const { return cardsPlayed_; }

private:
    enum class Prompt { None, Dash, Auction, FinalBid, Call, Card };

    // The controls, by their paths in the Dash panel (kDashNo) and in the bid panel (the others).
    static constexpr std::string_view kDashNo = "panel_content.no";
    static constexpr std::string_view kBidButton = "panel_content.btn_call";
    static constexpr std::string_view kPassButton = "panel_content.btn_pass";

    double now() const { return app_.services().loop().now(); }

    // The table on display. The screen's type is looked up once per screen rather than at every look; the weak
    // reference keeps the screen's record, so a later screen cannot be taken for it.
    table::Table* table() {
        const std::shared_ptr<shell::Interface>& current = app_.screensInterface;
        if (!current || app_.current_layout != "table") return nullptr;
        if (seenScreen_.expired() || seenScreen_.owner_before(current) || current.owner_before(seenScreen_)) {
            seenScreen_ = current;
            seenTable_ = app_.screenAs<table::Table>("table");
        }
        return seenTable_;
    }
    // The local seat's player number: the local chair's.
    int localSeat() const { return app_.gsv_class->myChair + 1; }

    // [SECTION] Looking at the table

    // What waits for the local seat, as the table shows it.
    Prompt promptUp() const {
        const connection::Start_gsv& gsv = *app_.gsv_class;
        if (gsv.current_state == "dashCall") return shown(Panel::Dash, kDashNo) ? Prompt::Dash : Prompt::None;
        if (gsv.who_is_turn != localSeat()) return Prompt::None;
        if (gsv.current_state == "bid" || gsv.current_state == "call") {
            if (!shown(Panel::Bid, kBidButton) || !app_.rounds->bidRound) return Prompt::None;
            if (gsv.current_state == "bid") return Prompt::Auction;
            return gsv.BidWinner == localSeat() ? Prompt::FinalBid : Prompt::Call;
        }
        if (gsv.current_state == "PLAYING") {
            const auto& round = app_.rounds->orvantaRound;
            return round && round->cards_activatedNew ? Prompt::Card : Prompt::None;
        }
        return Prompt::None;
    }

    LocalMove answer(Prompt prompt, offline::StartGame& engine) {
        connection::Start_gsv& gsv = *app_.gsv_class;
        LocalMove move = LocalMove::None;
        switch (prompt) {
            case Prompt::None:
                return LocalMove::None;
            case Prompt::Dash:
                if (!tap(Panel::Dash, kDashNo)) return LocalMove::None;
                if (shown(Panel::Dash, kDashNo)) return fault("the Dash panel stayed open after \"no\"");
                return LocalMove::NoDash;
            case Prompt::Auction:
                move = bid(gsv);
                break;
            case Prompt::FinalBid:
                move = finalBid();
                break;
            case Prompt::Call:
                move = call(gsv);
                break;
            case Prompt::Card:
                return card(gsv, engine, *screen_->_TRICKS);
        }
        if (move != LocalMove::None && shown(Panel::Bid, kBidButton))
            return fault("the bid panel stayed open after the local seat's answer");
        return move;
    }

    // [SECTION] The local seat's choices

    static std::vector<velmora::core::Card> cardsOf(std::span<const connection::CardView> views) {
        std::vector<velmora::core::Card> cards;
        for (const auto& view : views)
            if (view) cards.push_back(view->card());
        return cards;
    }

    // While the local seat is still bidding, every bid of the strategy stands: the limit on the computer seats'
    // bids counts only the bids made after the local seat passed.
    LocalMove bid(connection::Start_gsv& gsv) {
        const std::vector<velmora::core::Card> hand = cardsOf(gsv.krootOf(localSeat()));
        const offline::BidAI decision(hand, gsv.minimumSuit, gsv.minimumCall);
        if (decision.decision() == offline::BidMove::Pass) {
            // Online the auction's standing winner is asked again with no pass offered: it keeps its bid.
            if (!gsv.IsOffline && !shown(Panel::Bid, kPassButton)) return finalBid();
            return tap(Panel::Bid, kPassButton) ? LocalMove::Pass : LocalMove::None;
        }
        if (!select(decision.callTricks(), decision.callTrump()) || !tap(Panel::Bid, kBidButton))
            return LocalMove::None;
        return LocalMove::Bid;
    }

    // A computer bid winner keeps the standing bid as its final bid; so does the local seat. The panel opens on it.
    LocalMove finalBid() { return tap(Panel::Bid, kBidButton) ? LocalMove::FinalBid : LocalMove::None; }

    LocalMove call(connection::Start_gsv& gsv) {
        // The estimate reads the dealt hand, as for a computer seat: played cards stay in it until the next deal.
        const std::vector<velmora::core::Card> dealt = cardsOf(gsv.krootOf(localSeat()));
        const offline::Bid winningBid{gsv.minimumCall, gsv.minimumSuit};
        const bool last = gsv.last_caller == localSeat();
        int choice = 0;
        if (last) {
            int others = 0;
            for (int seat = 1; seat <= offline::kSeats; ++seat)
                if (seat != localSeat()) others += std::max(0, gsv.finalCallOf(seat));
            choice = offline::CalculateCallTricksLastCaller(dealt, winningBid, offline::kMostTricks - others);
        } else {
            choice = offline::CalculateCallTricks(dealt, winningBid);
        }
        // The trump is fixed on the call panel; a dimmed number takes no tap, which is a fault here as for a player.
        if (!select(choice, std::nullopt) || !tap(Panel::Bid, kBidButton)) return LocalMove::None;
        return last ? LocalMove::LastCall : LocalMove::Call;
    }

    // Puts the panel's selection on `number` (and `suit`), tapping only what differs from it.
    bool select(int number, std::optional<int> suit) {
        const rounds::BidRound& panel = *app_.rounds->bidRound;
        if (panel.callTricks != number && !tap(Panel::Bid, join("panel_content.btn", std::to_string(number))))
            return false;
        if (suit && panel.callTrump != *suit && !tap(Panel::Bid, join("panel_content.type", std::to_string(*suit))))
            return false;
        if (panel.callTricks != number || (suit && panel.callTrump != *suit)) {
            fault(join("the panel's selection did not follow the taps to ", std::to_string(number)));
            return false;
        }
        return true;
    }

    LocalMove card(connection::Start_gsv& gsv, offline::StartGame& engine, const online::TRICKS& tricks) {
        const int seat = localSeat();
        if (seat < 1 || seat > static_cast<int>(gsv.players.size()) || !gsv.players[seat - 1] ||
            !gsv.players[seat - 1]->playerDeck)
            return fault("the local hand is live but there is no local seat");
        std::vector<connection::CardView>& views = gsv.players[seat - 1]->playerDeck->cards;
        // The view the computer seats get: the hand in hand order, the seat's call and tricks, the trick's cards
        // in the order played and the suit led. Online the trick and the tricks won are trick play's.
        const std::vector<velmora::core::Card> hand = cardsOf(views);
        const std::vector<velmora::core::Card> onTable =
            cardsOf(gsv.IsOffline ? engine._CPU->tempCardsTableArray : tricks.tempCardsTableArray);
        const int won[] = {tricks.P1TricksWon, tricks.P2TricksWon, tricks.P3TricksWon, tricks.P4TricksWon};
        offline::PlayView view;
        view.hand = hand;
        view.bids = gsv.finalCallOf(seat);
        view.tricks = gsv.IsOffline ? engine.tricksWonOf(seat) : won[seat - 1];
        view.trump = gsv.final_suit;
        view.tableCards = onTable;
        view.trickSuit = gsv.trick_suit;
        const std::optional<offline::CardChoice> choice = offline::PlayRandomCard(view);
        if (!choice) return fault(join("the card strategy found no card in a hand of ", std::to_string(hand.size())));
        const std::optional<int> led = onTable.empty() ? std::nullopt : std::optional<int>(onTable.front().suit);
        if (!offline::validateCard(choice->card, hand, led))
            return fault(join("the card strategy chose ", choice->card.toString(), ", which the hand may not play"));

        connection::CardView target;
        for (const auto& v : views)
            if (v && v->card() == choice->card) target = v;
        if (!target) return fault(join("no view of ", choice->card.toString(), " in the hand strip"));
        // One tap raises the card, the second plays it (one-touch play is off at a new table).
        const std::size_t before = views.size();
        if (!tapObject(*target) || !tapObject(*target)) return LocalMove::None;
        if (views.size() + 1 != before) return fault(join("two taps on ", choice->card.toString(), " did not play it"));
        cardsPlayed_.push_back(choice->card);
        return LocalMove::Card;
    }

    // [SECTION] Taps

    enum class Panel { Dash, Bid };

    // The control at `path` in the panel, when it is shown on the stage: it, the panel and everything above them
    // visible. Looking in the panel alone spares a search of the whole stage at every look.
    platform::DisplayObject* shown(Panel which, std::string_view path) const {
        const platform::Container* panel =
            which == Panel::Dash ? screen_->panel_dash_call_mc.get() : screen_->panel_bid_mc.get();
        if (!panel || panel->stage() != &stage_) return nullptr;
        for (const platform::DisplayObject* o = panel; o; o = o->parent())
            if (!o->visible()) return nullptr;
        return platform::findByPathSuffix(*panel, path);
    }

    bool tap(Panel which, std::string_view path) {
        platform::DisplayObject* target = shown(which, path);
        if (!target) {
            fault(join("nothing shown in the ", which == Panel::Dash ? "Dash" : "bid", " panel has the path \"", path,
                       "\""));
            return false;
        }
        return tapObject(*target);
    }

    // Taps `target` at the first point, left to right along its middle, where the stage's hit test lands on it or
    // on a child of it: a card in the hand strip shows only its left edge under its right neighbour.
    bool tapObject(platform::DisplayObject& target) {
        const platform::Rect box = target.getBounds(&stage_);
        if (box.empty()) {
            fault(join("\"", target.path(), "\" has no area to tap"));
            return false;
        }
        if (!target.tappable()) {
            fault(join("\"", target.path(), "\" takes no taps"));
            return false;
        }
        constexpr int kTries = 20;
        const double y = box.y + box.height / 2;
        for (int i = 0; i < kTries; ++i) {
            const double x = box.x + box.width * (i + 0.5) / kTries;
            if (!within(stage_.objectUnder(x, y), target)) continue;
            stage_.mouseDown(x, y);
            stage_.mouseUp(x, y);
            return true;
        }
        const platform::DisplayObject* hit = stage_.objectUnder(box.x + box.width / 2, y);
        fault(join("\"", target.path(), "\" is covered all along its middle, at its centre by ",
                   hit ? join("\"", hit->path(), "\"") : std::string("nothing that takes the mouse")));
        return false;
    }

    static bool within(const platform::DisplayObject* hit, const platform::DisplayObject& target) {
        for (const platform::DisplayObject* o = hit; o; o = o->parent())
            if (o == &target) return true;
        return false;
    }

    // Text pieces appended in order (string literals, strings, views).
    template <typename... Parts>
    static std::string join(const Parts&... parts) {
        std::string text;
        ((text += parts), ...);
        return text;
    }

    LocalMove fault(const std::string& what) {
        const connection::Start_gsv& gsv = *app_.gsv_class;
        faults_.push_back(join("round ", std::to_string(gsv.current_round), ", ", gsv.current_state, ": ", what));
        return LocalMove::None;
    }

    void count(LocalMove move) {
        switch (move) {
            case LocalMove::None:
                break;
            case LocalMove::NoDash:
                ++moves_.noDash;
                break;
            case LocalMove::Bid:
                ++moves_.bids;
                break;
            case LocalMove::Pass:
                ++moves_.passes;
                break;
            case LocalMove::FinalBid:
                ++moves_.finalBids;
                break;
            case LocalMove::Call:
                ++moves_.calls;
                break;
            case LocalMove::LastCall:
                ++moves_.lastCalls;
                break;
            case LocalMove::Card:
                ++moves_.cards;
                break;
        }
    }

    platform::Stage& stage_;
    shell::orvanta_web9& app_;
    // The table of the current look, and the screen it was found on.
    table::Table* screen_ = nullptr;
    std::weak_ptr<shell::Interface> seenScreen_;
    table::Table* seenTable_ = nullptr;
    Prompt seen_ = Prompt::None;
    double seenAt_ = 0;
    std::vector<std::string> faults_;
    LocalMoveCounts moves_;
    std::vector<velmora::core::Card> cardsPlayed_;
};

}  // namespace offline_test
