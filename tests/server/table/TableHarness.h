#pragma once
// A table driven straight through its value, on a virtual time: members join and greet, requests go in, every
// reply that comes out is kept by member, and time advances by the table's own due times.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cards/core/CardText.h"
#include "offline/AuctionRules.h"
#include "offline/TrickRules.h"
#include "server/table/TableState.h"

namespace tabletest {

using server::table::Card;
using server::table::Effects;
using server::table::Identity;
using server::table::Params;
using server::table::Phase;
using server::table::Reply;
using server::table::TableState;

inline Identity person(int n) {
    const std::string id = "user" + std::to_string(n);
    return {id, "Player " + std::to_string(n), std::to_string(n), "http://pictures.test/" + id + ".png&" + id};
}

inline Params adminJoin(int ai, int idle = 10, std::string name = "Table") {
    Params p;
    p.putText("ch1", "position1")
        .putText("playerFbID", "claimed")
        .putText("playerFbName", "claimed")
        .putInt("AI", ai)
        .putInt("idle", idle)
        .putText("1lvl", "99")
        .putText("1nm", "claimed")
        .putText("TN", std::move(name))
        .putText("1i", "claimed");
    return p;
}

inline Params joinRoom(int wish) {
    Params p;
    p.putText("ch" + std::to_string(wish), "position" + std::to_string(wish))
        .putText("playerFbID", "claimed")
        .putText("playerFbName", "claimed")
        .putText("lvl", "1")
        .putText("img", "claimed");
    return p;
}

inline Params dash(bool d) {
    Params p;
    p.putText("D", d ? "true" : "false").putInt("Pl", 1);
    return p;
}

inline Params bid(int tricks, int suit) {
    Params p;
    p.putText("1C", "call").putInt("Pl", 1).putBool("IsBid", true).putInt("MC", tricks).putInt("MS", suit);
    return p;
}

inline Params pass() {
    Params p;
    p.putText("1C", "pass").putInt("Pl", 1).putBool("IsBid", false).putInt("MC", 4).putInt("MS", 0);
    return p;
}

inline Params finalBid(int tricks, int suit) {
    Params p;
    p.putBool("IsBW", true).putInt("FC", tricks).putInt("FS", suit).putInt("Pl", 1);
    return p;
}

inline Params call(int tricks) {
    Params p;
    p.putBool("IsBW", false).putInt("FC", tricks).putBool("IsLC", false).putInt("Pl", 1);
    return p;
}

inline Params card(const Card& c) {
    Params p;
    p.putInt("CV", c.value).putInt("CS", c.suit).putInt("Pl", 1).putText("krt", "claimed");
    return p;
}

inline std::vector<Card> cardsOf(const char* text) {
    return velmora::core::readHand(text).value();
}

struct Harness {
    explicit Harness(std::uint64_t seed = 7, server::table::Pacing pacing = server::table::Pacing::On)
        : table(seed, pacing) {}

    TableState table;
    double now = 0;
    std::vector<Reply> replies;
    std::vector<server::table::Reward> rewards;
    std::vector<std::string> kicks;

    void take(Effects fx) {
        for (auto& r : fx.replies) replies.push_back(std::move(r));
        for (auto& r : fx.rewards) rewards.push_back(r);
        for (auto& k : fx.kicks) {
            kicks.push_back(k);
            take(table.left(now, k));
        }
    }
    void join(int n) { take(table.joined(now, person(n))); }
    void send(int n, const std::string& cmd, const Params& p = {}) { take(table.request(now, person(n).user, cmd, p)); }
    void leave(int n) { take(table.left(now, person(n).user)); }
    // Moves the clock to `until`, running everything due on the way.
    void runUntil(double until) {
        while (auto due = table.nextDue()) {
            if (*due > until) break;
            now = std::max(now, *due);
            take(table.advance(now));
        }
        now = std::max(now, until);
    }
    // Runs the next due step, wherever it is.
    bool step() {
        const auto due = table.nextDue();
        if (!due) return false;
        now = std::max(now, *due);
        take(table.advance(now));
        return true;
    }

    // The creator seated with the options, then members 2.. seated at their wished seats.
    void seatHumans(int humans, int ai = 0, int idle = 10) {
        join(1);
        send(1, "AdminJoin", adminJoin(ai, idle));
        for (int n = 2; n <= humans; ++n) {
            join(n);
            send(n, "joinRoom", joinRoom(n));
        }
    }
    // Four humans, the game dealt and the Dash question out.
    void startFour() { seatHumans(4); }
    // One human (member 1) and three computers.
    void startWithComputers(int idle = 10) {
        seatHumans(1, 1, idle);
        send(1, "FT", Params{}.putInt("ch", 0));
    }

    std::vector<Reply> to(int n, const std::string& cmd = "") const {
        std::vector<Reply> out;
        for (const auto& r : replies)
            if (r.user == person(n).user && (cmd.empty() || r.cmd == cmd)) out.push_back(r);
        return out;
    }
    Reply last(int n, const std::string& cmd = "") const {
        const auto all = to(n, cmd);
        EXPECT_FALSE(all.empty()) << "no " << cmd << " reply to member " << n;
        return all.empty() ? Reply{} : all.back();
    }
    void clear() { replies.clear(); }

    // A move the seat on turn may make, the way a plain client would: no Dash, pass, the winning bid as the final
    // bid, the lowest call allowed, the first legal card.
    std::pair<std::string, Params> legalMove(int seat) const {
        switch (table.phase()) {
            case Phase::Dash:
                return {"Dash", dash(false)};
            case Phase::Auction:
                return {"Bid", pass()};
            case Phase::FinalBid:
                return {"Call", finalBid(table.minimum().tricks, table.minimum().trump)};
            case Phase::Calls: {
                const int banned = seat == table.lastCaller() ? forbiddenNow() : offline::kNothingForbidden;
                return {"Call", call(banned == 0 ? 1 : 0)};
            }
            case Phase::Tricks: {
                const auto& hand = table.seat(seat).hand;
                std::optional<int> led;
                if (!trick().empty()) led = trick().front().suit;
                const auto i = offline::firstLegalCard(hand, led);
                return {"Card", card(hand[*i])};
            }
            default:
                return {"", Params{}};
        }
    }
    int forbiddenNow() const {
        offline::SeatValues calls{};
        for (int s = 1; s <= 4; ++s) calls[static_cast<std::size_t>(s - 1)] = std::max(0, table.seat(s).finalCall);
        return offline::forbiddenCall(calls, table.lastCaller());
    }
    std::vector<Card> trick() const { return table.trickCards(); }
    // Member n (seated at the seat of the same number) makes its legal move when it is its turn, or answers the Dash.
    bool moveHuman(int n) {
        const int seat = table.seatOf(person(n).user);
        if (seat == 0) return false;
        if (table.phase() == Phase::Dash) {
            if (table.seat(seat).dash != "empty") return false;
        } else if (table.turn() != seat || table.ended()) {
            return false;
        }
        auto [cmd, params] = legalMove(seat);
        if (cmd.empty()) return false;
        send(n, cmd, params);
        return true;
    }
    // Plays to the end of the game: humans move at once when they can, everything else as the clock brings it.
    void playToEnd(const std::vector<int>& humans, int limit = 20000) {
        for (int i = 0; i < limit && !table.ended(); ++i) {
            bool moved = false;
            for (int n : humans) moved = moveHuman(n) || moved;
            if (!moved && !step()) break;
        }
    }
};

}  // namespace tabletest
