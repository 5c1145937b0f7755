/*
 * Turns a raw server record into a BidReply or CallReply, or into nothing. Each read function
 * pulls its keys through one Reader, which remembers the first fault and hands back fallback
 * values so that reading can go on. The closing accept() decides: after a fault the half-filled
 * reply is discarded, so no fallback reaches a caller. Keys that decide which others are read,
 * such as "IsBid" and "IsBW", must be read before them.
 */
#include "badges/AuctionReplies.h"

#include <string_view>

#include "platform/core/Trace.h"

namespace badges {

namespace {

using platform::gsv::GsvObject;

// Reads typed keys of one record and keeps the first fault, so that a record is judged whole.
class Reader {
public:
    // Keeps a reference and a view, so the record and the command text must outlive the Reader.
    Reader(const GsvObject& params, std::string_view command) : params_(params), command_(command) {}

    int integer(std::string_view key, int low, int high) {
        const auto value = params_.getInt(key);
        if (!value) {
            wrongType(key, "an int");
            return low;
        }
        // Both bounds are allowed. "Pl" of 7 with bounds 1 to 4 records a fault and returns 1, a
        // value still in range.
        if (*value < low || *value > high) {
            fault("\"" + std::string(key) + "\" is " + std::to_string(*value) + ", outside " + std::to_string(low) +
                  " to " + std::to_string(high));
            return low;
        }
        return *value;
    }
    bool boolean(std::string_view key) {
        const auto value = params_.getBool(key);
        if (!value) wrongType(key, "a bool");
        return value.value_or(false);
    }
    std::string text(std::string_view key) {
        auto value = params_.getText(key);
        if (!value) wrongType(key, "a text");
        return value.value_or(std::string());
    }

    // Lets a caller stop midway without a trace, before it builds a key from a faulty value.
    bool sound() const { return fault_.empty(); }
    // True when every key read was sound; otherwise traces the first fault and the record.
    bool accept() const {
        if (fault_.empty()) return true;
        platform::debugTrace("badges",
                             std::string(command_) + " reply refused: " + fault_ + " in " + params_.describe());
        return false;
    }

private:
    void wrongType(std::string_view key, std::string_view wanted) {
        const auto type = params_.typeOf(key);
        fault("\"" + std::string(key) + "\" " +
              (type ? "holds " + std::string(platform::gsv::typeName(*type)) + ", not " + std::string(wanted)
                    : "is missing"));
    }
    void fault(std::string what) {
        // Later faults are ignored, as they may only follow from the first.
        if (fault_.empty()) fault_ = std::move(what);
    }

    const GsvObject& params_;
    std::string_view command_;
    std::string fault_;
};

// Player 3 with suffix "FC" gives "3FC".
std::string seatKey(int player, std::string_view suffix) {
    return std::to_string(player) + std::string(suffix);
}

}  // namespace

std::optional<BidReply> BidReply::read(const GsvObject& params) {
    Reader in(params, "Bid");
    BidReply reply;
    reply.IsBid = in.boolean("IsBid");
    reply.Pl = in.integer("Pl", 1, 4);
    if (in.sound()) {
        // The seat's own keys are read only once "Pl" is known to name a seat.
        if (reply.IsBid) {
            reply.bid = in.integer(seatKey(reply.Pl, "B"), 4, 13);
            reply.suit = in.integer(seatKey(reply.Pl, "S"), 0, 4);
        } else {
            reply.callText = in.text(seatKey(reply.Pl, "C"));
        }
    }
    reply.trn = in.integer("trn", 1, 4);
    reply.MC = in.integer("MC", 0, 13);
    reply.MS = in.integer("MS", 0, 4);
    reply.FB = in.boolean("FB");
    // While "FB" is false, BW stays empty and a "BW" key in the record is not checked.
    if (reply.FB) reply.BW = in.integer("BW", 1, 4);
    if (!in.accept()) return std::nullopt;
    return reply;
}

std::optional<CallReply> CallReply::read(const GsvObject& params) {
    Reader in(params, "Call");
    CallReply reply;
    for (int player = 1; player <= 4; ++player)
        reply.finalCalls[static_cast<std::size_t>(player - 1)] = in.integer(seatKey(player, "FC"), -1, 13);
    reply.IsBW = in.boolean("IsBW");
    reply.trn = in.integer("trn", 1, 4);
    // Each branch leaves the other's fields at their defaults, so callers must test IsBW before
    // using them.
    if (reply.IsBW) {
        reply.stat = in.text("stat");
        reply.BW = in.integer("BW", 1, 4);
        reply.FC = in.integer("FC", 4, 13);
        reply.FS = in.integer("FS", 0, 4);
        reply.LC = in.integer("LC", 0, 4);
    } else {
        reply.IsLC = in.boolean("IsLC");
    }
    if (!in.accept()) return std::nullopt;
    return reply;
}

}  // namespace badges
