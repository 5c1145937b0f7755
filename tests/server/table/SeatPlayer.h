#pragma once
// A client's seat at a table that knows only what its replies tell it, as the app does: its chair and hand from the
// table record and the deals, the suit led from the cards it sees, the turn from every reply. It answers every turn
// with a plain legal move (no Dash, pass, the winning bid, the lowest call allowed, the first legal card), so a game
// of four such seats runs to its end without a time-out. It also checks every reply's keys and types against the
// tables the app reads them by, and keeps the first fault it meets. No test framework: the load tool plays it too.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cards/core/CardText.h"
#include "offline/AuctionRules.h"
#include "offline/BidAI.h"
#include "offline/CallEstimate.h"
#include "offline/CardChoice.h"
#include "offline/TrickRules.h"
#include "offline/WithRule.h"
#include "platform/gsv/GsvObject.h"

namespace tabletest {

using platform::gsv::GsvType;

// The keys and types of one reply, as the app's handlers read them; the rules say when each key must be there.
inline std::string checkReplyShape(const std::string& cmd, const platform::gsv::GsvObject& p) {
    std::string faults;
    std::set<std::string> known;
    auto need = [&](const std::string& key, GsvType type, bool present = true) {
        known.insert(key);
        const auto t = p.typeOf(key);
        if (!present) return;
        if (!t)
            faults += cmd + " lacks " + key + "; ";
        else if (*t != type)
            faults += cmd + " " + key + " is a " + std::string(platform::gsv::typeName(*t)) + "; ";
    };
    auto seats = [&](const char* suffix, GsvType type, bool present = true) {
        for (int s = 1; s <= 4; ++s) need(std::to_string(s) + suffix, type, present);
    };
    auto lists = [&](bool present) {
        for (const char* k : {"OUarr", "CLRarr", "BIDarr"}) need(k, GsvType::Text, present);
        for (const char* k : {"Carr", "Sarr", "Tarr"}) seats(k, GsvType::Text, present);
    };
    auto deal = [&](bool present) {
        need("round", GsvType::Int, present);
        for (int s = 1; s <= 4; ++s) need("krt" + std::to_string(s), GsvType::Text, present);
        seats("Av", GsvType::Bool, present);
    };
    const bool yes = true;
    if (cmd == "RoomCreated" || cmd == "UserJoined" || cmd == "StartGame") {
    } else if (cmd == "GetVars") {
        need("ch", GsvType::Int);
        for (const char* k : {"B", "S", "FC", "T", "scr"}) seats(k, GsvType::Int);
        for (const char* k : {"C", "CARD", "D", "ch"}) seats(k, GsvType::Text);
        seats("Av", GsvType::Bool);
        for (int s = 1; s <= 4; ++s) need("krt" + std::to_string(s), GsvType::Text);
        for (int x = 1; x <= 4; ++x)
            for (int y = 1; y <= 4; ++y)
                if (x != y) need(std::to_string(x) + "W" + std::to_string(y), GsvType::Int);
        lists(yes);
        for (const char* k :
             {"AI", "BW", "CT", "FC", "FS", "LC", "TC", "TS", "dor", "idle", "minC", "minS", "trn", "end", "sa3daC"})
            need(k, GsvType::Int);
        for (const char* k : {"bd2", "stat"}) need(k, GsvType::Text);
        for (const char* k : {"Svd", "sa3da"}) need(k, GsvType::Bool);
    } else if (cmd == "Dash") {
        need("Pl", GsvType::Int);
        need("D", GsvType::Text);
        need("F", GsvType::Bool);
        const bool last = p.getBool("F").value_or(false);
        need("stat", GsvType::Text, last);
        for (const char* k : {"trn", "MC", "MS", "BW"}) need(k, GsvType::Int, last);
        need("FB", GsvType::Bool, last);
    } else if (cmd == "Bid") {
        for (const char* k : {"Pl", "trn", "MC", "MS", "BW"}) need(k, GsvType::Int);
        need("IsBid", GsvType::Bool);
        need("FB", GsvType::Bool);
        const std::string pl = std::to_string(p.getInt("Pl").value_or(0));
        const bool isBid = p.getBool("IsBid").value_or(false);
        need(pl + "B", GsvType::Int, isBid);
        need(pl + "S", GsvType::Int, isBid);
        need(pl + "C", GsvType::Text, !isBid);
    } else if (cmd == "Call") {
        seats("FC", GsvType::Int);
        need("IsBW", GsvType::Bool);
        need("trn", GsvType::Int);
        const bool bw = p.getBool("IsBW").value_or(false);
        need("stat", GsvType::Text, bw);
        for (const char* k : {"BW", "FC", "FS", "LC"}) need(k, GsvType::Int, bw);
        need("IsLC", GsvType::Bool, !bw);
    } else if (cmd == "Card") {
        for (const char* k : {"trn", "TC", "CS", "CV", "Pl"}) need(k, GsvType::Int);
        need("krt", GsvType::Text);
        need("TF", GsvType::Bool);
        const bool tf = p.getBool("TF").value_or(false);
        const bool rf = tf && p.getBool("RF").value_or(false);
        const bool be = rf && p.getBool("BE").value_or(false);
        need("TW", GsvType::Int, tf);
        seats("T", GsvType::Int, tf);
        need("RF", GsvType::Bool, tf);
        seats("scr", GsvType::Int, rf);
        lists(rf);
        need("BE", GsvType::Bool, rf);
        deal(rf && !be);
    } else if (cmd == "ResetGame") {
        deal(yes);
    } else if (cmd == "get_update_panels") {
        seats("nm", GsvType::Text);
        need("bd2", GsvType::Text);
    } else if (cmd == "FT") {
        need("on", GsvType::Bool);
        need("ch", GsvType::Int);
        need("bd2", GsvType::Text, !p.getBool("on").value_or(true));
    } else if (cmd == "GetSmile") {
        need("SmileNumber", GsvType::Int);
        need("catgr", GsvType::Int);
        need("SmileFrom", GsvType::Text);
        need("SmileTo", GsvType::Text);
    } else {
        return "unexpected command " + cmd;
    }
    for (const auto& k : p.keys())
        if (!known.count(k)) faults += cmd + " carries " + k + "; ";
    return faults;
}

// What the seat sends next: the command and record, to the table's room.
using Send = std::function<void(const std::string&, const platform::gsv::GsvObject&)>;

class SeatPlayer {
public:
    // How the seat chooses: the plainest legal move, or from its own hand as the computer seats do (the bid
    // strategy, the call estimate and the card strategy).
    enum class Play { Plain, Strategies };

    SeatPlayer(int wish, bool allowComputers = false, Play play = Play::Plain)
        : wish_(wish), allowComputers_(allowComputers), play_(play) {}

    void onReply(const std::string& cmd, const platform::gsv::GsvObject& p, const Send& send) {
        const std::string shape = checkReplyShape(cmd, p);
        if (!shape.empty() && fault.empty()) fault = shape;
        ++replies;
        if (cmd == "RoomCreated") {
            platform::gsv::GsvObject join;
            join.putText("ch1", "position1")
                .putText("playerFbID", "me")
                .putText("playerFbName", "me")
                .putInt("AI", allowComputers_ ? 1 : 0)
                .putInt("idle", 10)
                .putText("1lvl", "1")
                .putText("1nm", "me")
                .putText("TN", "Seeded")
                .putText("1i", "x&me");
            send("AdminJoin", join);
        } else if (cmd == "UserJoined") {
            platform::gsv::GsvObject join;
            join.putText("ch" + std::to_string(wish_), "position" + std::to_string(wish_))
                .putText("playerFbID", "me")
                .putText("playerFbName", "me")
                .putText("lvl", "1")
                .putText("img", "x&me");
            send("joinRoom", join);
        } else if (cmd == "GetVars") {
            chair = p.getInt("ch").value_or(-1);
            takeHand(p.getText("krt" + std::to_string(me())).value_or(""));
        } else if (cmd == "StartGame") {
            answerDash(send);
        } else if (cmd == "ResetGame") {
            takeHand(p.getText("krt" + std::to_string(me())).value_or(""));
            led.reset();
            answerDash(send);
        } else if (cmd == "Dash") {
            if (p.getBool("F").value_or(false)) auctionTurn(p, send);
        } else if (cmd == "Bid") {
            auctionTurn(p, send);
        } else if (cmd == "Call") {
            for (int s = 1; s <= 4; ++s) calls[static_cast<std::size_t>(s - 1)] = *p.getInt(std::to_string(s) + "FC");
            if (const auto trumpSuit = p.getInt("FS")) trump = *trumpSuit;
            if (p.getBool("IsBW").value_or(false)) {
                finalBid = *p.getInt("FC");
                lastCaller = *p.getInt("LC");
                if (p.getText("stat") == std::optional<std::string>("call"))
                    callTurn(p, send);
                else
                    cardTurn(p, send);
            } else if (p.getBool("IsLC").value_or(false)) {
                cardTurn(p, send);
            } else {
                callTurn(p, send);
            }
        } else if (cmd == "Card") {
            const velmora::core::Card played{*p.getInt("CV"), *p.getInt("CS")};
            if (p.getInt("Pl") == me()) std::erase(hand, played);
            if (p.getInt("TC") == 1) {
                led = played.suit;
                trick.clear();
            }
            trick.push_back(played);
            ++cardsSeen;
            if (p.getBool("TF").value_or(false)) {
                led.reset();
                trick.clear();
                won = p.getInt(std::to_string(me()) + "T").value_or(won);
            }
            if (p.getBool("RF").value_or(false)) {
                if (p.getBool("BE").value_or(false)) {
                    ended = true;
                    return;
                }
                takeHand(p.getText("krt" + std::to_string(me())).value_or(""));
                answerDash(send);
                return;
            }
            cardTurn(p, send);
        }
    }

    int me() const { return chair + 1; }

    int chair = -1;
    std::vector<velmora::core::Card> hand;
    // The hand as dealt, the round's trump, the trick so far in play order and the tricks won this round.
    std::vector<velmora::core::Card> dealt;
    int trump = velmora::core::Suit::SANS;
    std::vector<velmora::core::Card> trick;
    int won = 0;
    std::optional<int> led;
    std::array<int, 4> calls{};
    int finalBid = 0;
    int lastCaller = 0;
    bool ended = false;
    int replies = 0;
    int cardsSeen = 0;
    // The first reply that did not have the keys and types the app reads, or a hand it could not read.
    std::string fault;

private:
    void takeHand(const std::string& text) {
        const auto cards = velmora::core::readHand(text);
        if (!cards) {
            if (fault.empty()) fault = "own hand unreadable: " + text;
            return;
        }
        hand = *cards;
        dealt = hand;
        trick.clear();
        won = 0;
    }
    void answerDash(const Send& send) {
        platform::gsv::GsvObject p;
        p.putText("D", "false").putInt("Pl", me());
        send("Dash", p);
    }
    void auctionTurn(const platform::gsv::GsvObject& p, const Send& send) {
        if (p.getInt("trn") != me()) return;
        platform::gsv::GsvObject move;
        if (p.getBool("FB").value_or(false)) {
            move.putBool("IsBW", true).putInt("FC", *p.getInt("MC")).putInt("FS", *p.getInt("MS")).putInt("Pl", me());
            send("Call", move);
            return;
        }
        int number = *p.getInt("MC");
        int suit = *p.getInt("MS");
        bool bids = false;
        if (play_ == Play::Strategies) {
            // A bid above the standing one, as the computer seats bid.
            const offline::BidAI decision(hand, suit, number);
            bids = decision.decision() == offline::BidMove::Bid &&
                   offline::finalBidAllowed({decision.callTricks(), decision.callTrump()}, {number, suit}) &&
                   (decision.callTricks() > number || decision.callTrump() > suit || p.has("stat"));
            if (bids) {
                number = decision.callTricks();
                suit = decision.callTrump();
            }
        } else {
            // The first bidder of a round opens at the minimum; the others pass, so every auction ends.
            bids = p.getInt("MC") == 4 && p.getInt("MS") == 0 && p.has("stat");
        }
        move.putText(std::to_string(me()) + "C", bids ? "call" : "pass")
            .putInt("Pl", me())
            .putBool("IsBid", bids)
            .putInt("MC", number)
            .putInt("MS", suit);
        send("Bid", move);
    }
    void callTurn(const platform::gsv::GsvObject& p, const Send& send) {
        if (p.getInt("trn") != me()) return;
        offline::SeatValues counted{};
        for (int s = 1; s <= 4; ++s)
            counted[static_cast<std::size_t>(s - 1)] = std::max(0, calls[static_cast<std::size_t>(s - 1)]);
        const int banned = me() == lastCaller ? offline::forbiddenCall(counted, me()) : offline::kNothingForbidden;
        int call = banned == 0 ? 1 : 0;
        if (play_ == Play::Strategies) {
            // The call estimate over the dealt hand, the last caller's stepped off the forbidden number.
            const offline::Bid winning{finalBid, trump};
            int others = 0;
            for (int s = 1; s <= 4; ++s)
                if (s != me()) others += counted[static_cast<std::size_t>(s - 1)];
            call = me() == lastCaller
                       ? offline::CalculateCallTricksLastCaller(dealt, winning, offline::kMostTricks - others)
                       : offline::CalculateCallTricks(dealt, winning);
            if (call == banned || call < 0 || call > finalBid) call = banned == 0 ? 1 : 0;
        }
        platform::gsv::GsvObject move;
        move.putBool("IsBW", false).putInt("FC", call).putBool("IsLC", me() == lastCaller).putInt("Pl", me());
        send("Call", move);
    }
    void cardTurn(const platform::gsv::GsvObject& p, const Send& send) {
        if (p.getInt("trn") != me() || hand.empty()) return;
        const auto i = offline::firstLegalCard(hand, led);
        if (!i) return;
        auto c = hand[*i];
        if (play_ == Play::Strategies) {
            // The card strategy, as for a computer seat; a choice the hand may not play falls back to the plain one.
            offline::PlayView view;
            view.hand = hand;
            view.bids = std::max(0, calls[static_cast<std::size_t>(me() - 1)]);
            view.tricks = won;
            view.trump = trump;
            view.tableCards = trick;
            view.trickSuit = led.value_or(velmora::core::Suit::CLUBS);
            if (const auto choice = offline::PlayRandomCard(view);
                choice && offline::validateCard(choice->card, hand, led))
                c = choice->card;
        }
        platform::gsv::GsvObject move;
        move.putInt("CV", c.value).putInt("CS", c.suit).putInt("Pl", me()).putText("krt", "");
        send("Card", move);
    }

    int wish_;
    bool allowComputers_;
    Play play_;
};

}  // namespace tabletest
