#pragma once
// A room search condition, built from structured terms (variable, operator, value) joined by AND and OR. It is
// data, never a text to evaluate: the server (or a test) walks the tree with `matches`.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/gsv/GsvTypes.h"

namespace platform::gsv {

// Names of room properties that a term may test besides the room variables.
inline constexpr std::string_view kRoomIsGame = "${ISG}";       // bool
inline constexpr std::string_view kRoomUserCount = "${UC}";     // int
inline constexpr std::string_view kRoomHasPassword = "${ISP}";  // bool
inline constexpr std::string_view kRoomMaxUsers = "${MXU}";     // int
inline constexpr std::string_view kRoomName = "${N}";           // text

enum class MatchOp {
    Equals,
    NotEquals,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Contains,
    StartsWith,
    EndsWith,
};

std::string_view opName(MatchOp op);

using MatchValue = std::variant<bool, int, double, std::string>;

// One test of a room. A bool takes Equals and NotEquals; a number every comparison; a text Equals, NotEquals,
// Contains, StartsWith and EndsWith. A term of another combination, or on a variable that is missing or of another
// type, matches no room.
struct MatchTerm {
    std::string variable;
    MatchOp op = MatchOp::Equals;
    MatchValue value;

    static MatchTerm flag(std::string variable, MatchOp op, bool value);
    static MatchTerm number(std::string variable, MatchOp op, double value);
    static MatchTerm integer(std::string variable, MatchOp op, int value);
    static MatchTerm text(std::string variable, MatchOp op, std::string value);

    bool valid() const;
    friend bool operator==(const MatchTerm&, const MatchTerm&) = default;
};

class MatchExpression {
public:
    enum class Kind { Term, All, Any };

    // Matches every room.
    MatchExpression();
    MatchExpression(MatchTerm term);                                 // NOLINT: a term is an expression
    static MatchExpression all(std::vector<MatchExpression> parts);  // AND; no part matches every room
    static MatchExpression any(std::vector<MatchExpression> parts);  // OR; no part matches no room

    Kind kind() const { return kind_; }
    const MatchTerm& term() const { return term_; }  // for Kind::Term
    const std::vector<MatchExpression>& parts() const { return parts_; }

    bool matches(const Room& room) const;
    // e.g. (${ISG} == true AND TN contains "") ; for traces and recorded requests.
    std::string describe() const;

    friend bool operator==(const MatchExpression&, const MatchExpression&) = default;

private:
    Kind kind_ = Kind::All;
    MatchTerm term_;
    std::vector<MatchExpression> parts_;
};

// a && b && c makes one AND of three parts; likewise ||.
MatchExpression operator&&(MatchExpression a, MatchExpression b);
MatchExpression operator||(MatchExpression a, MatchExpression b);

}  // namespace platform::gsv
