/*
 * Builds, tests and prints a tree of room conditions. The leaves are terms, which termMatches
 * checks against the one value that operandOf fetches from the room; the inner nodes are All and
 * Any lists, which matches and describe walk by recursion. The operators && and || build such
 * lists through join. An invalid term is not refused when built: termMatches asks valid first and
 * then matches no room.
 */
#include "platform/gsv/MatchExpression.h"

#include <optional>
#include <sstream>
#include <utility>

namespace platform::gsv {

std::string_view opName(MatchOp op) {
    switch (op) {
        case MatchOp::Equals:
            return "==";
        case MatchOp::NotEquals:
            return "!=";
        case MatchOp::Less:
            return "<";
        case MatchOp::LessOrEqual:
            return "<=";
        case MatchOp::Greater:
            return ">";
        case MatchOp::GreaterOrEqual:
            return ">=";
        case MatchOp::Contains:
            return "contains";
        case MatchOp::StartsWith:
            return "starts with";
        case MatchOp::EndsWith:
            return "ends with";
    }
    return "?";
}

// [SECTION] Terms

MatchTerm MatchTerm::flag(std::string variable, MatchOp op, bool value) {
    return {std::move(variable), op, value};
}
MatchTerm MatchTerm::number(std::string variable, MatchOp op, double value) {
    return {std::move(variable), op, value};
}
// The value stays an int in the variant, so under == this term differs from one made by number
// with an equal value, although both match the same rooms.
MatchTerm MatchTerm::integer(std::string variable, MatchOp op, int value) {
    return {std::move(variable), op, value};
}
MatchTerm MatchTerm::text(std::string variable, MatchOp op, std::string value) {
    return {std::move(variable), op, std::move(value)};
}

namespace {

bool isEquality(MatchOp op) {
    return op == MatchOp::Equals || op == MatchOp::NotEquals;
}
bool isOrder(MatchOp op) {
    return op == MatchOp::Less || op == MatchOp::LessOrEqual || op == MatchOp::Greater || op == MatchOp::GreaterOrEqual;
}

// What a term compares against: a property of the room or one of its variables, in the types a term can hold.
using Operand = std::variant<std::monostate, bool, double, std::string>;

// Room properties come before the variables, so a variable that bears one of their names is not
// reached. Ints are widened to double, which lets an integer term of 2 match a variable holding
// 2.0. A name found in none of the four types gives monostate, which no term accepts.
Operand operandOf(const Room& room, std::string_view variable) {
    if (variable == kRoomIsGame) return room.isGame;
    if (variable == kRoomHasPassword) return room.hasPassword;
    if (variable == kRoomUserCount) return static_cast<double>(room.userCount);
    if (variable == kRoomMaxUsers) return static_cast<double>(room.maxUsers);
    if (variable == kRoomName) return room.name;
    const GsvObject& vars = room.variables;
    if (auto b = vars.getBool(variable)) return *b;
    if (auto i = vars.getInt(variable)) return static_cast<double>(*i);
    if (auto d = vars.getDouble(variable)) return *d;
    if (auto s = vars.getText(variable)) return std::move(*s);
    return std::monostate{};
}

template <typename T>
bool compare(MatchOp op, const T& have, const T& want) {
    switch (op) {
        case MatchOp::Equals:
            return have == want;
        case MatchOp::NotEquals:
            return have != want;
        case MatchOp::Less:
            return have < want;
        case MatchOp::LessOrEqual:
            return have <= want;
        case MatchOp::Greater:
            return have > want;
        case MatchOp::GreaterOrEqual:
            return have >= want;
        default:
            return false;
    }
}

// A missing or differently typed variable fails NotEquals too: for x != 3 on a room without x,
// operandOf gives monostate, get_if for double gives null and the result is false. NotEquals is
// therefore not the negation of Equals.
bool termMatches(const MatchTerm& term, const Room& room) {
    if (!term.valid()) return false;
    const Operand have = operandOf(room, term.variable);
    if (const bool* want = std::get_if<bool>(&term.value)) {
        const bool* b = std::get_if<bool>(&have);
        return b && compare(term.op, *b, *want);
    }
    if (std::holds_alternative<int>(term.value) || std::holds_alternative<double>(term.value)) {
        const double want =
            std::holds_alternative<int>(term.value) ? std::get<int>(term.value) : std::get<double>(term.value);
        const double* d = std::get_if<double>(&have);
        return d && compare(term.op, *d, want);
    }
    const std::string& want = std::get<std::string>(term.value);
    const std::string* s = std::get_if<std::string>(&have);
    if (!s) return false;
    // With an empty want all three text operators hold, so such a term tests only that the
    // variable is there as text.
    switch (term.op) {
        case MatchOp::Contains:
            return s->find(want) != std::string::npos;
        case MatchOp::StartsWith:
            return s->starts_with(want);
        case MatchOp::EndsWith:
            return s->ends_with(want);
        default:
            return compare(term.op, *s, want);
    }
}

}  // namespace

bool MatchTerm::valid() const {
    if (variable.empty()) return false;
    if (std::holds_alternative<bool>(value)) return isEquality(op);
    if (std::holds_alternative<std::string>(value)) return !isOrder(op);
    return isEquality(op) || isOrder(op);
}

// [SECTION] Expressions

MatchExpression::MatchExpression() = default;

MatchExpression::MatchExpression(MatchTerm term) : kind_(Kind::Term), term_(std::move(term)) {}

MatchExpression MatchExpression::all(std::vector<MatchExpression> parts) {
    MatchExpression e;
    e.kind_ = Kind::All;
    e.parts_ = std::move(parts);
    return e;
}

MatchExpression MatchExpression::any(std::vector<MatchExpression> parts) {
    MatchExpression e;
    e.kind_ = Kind::Any;
    e.parts_ = std::move(parts);
    return e;
}

// Stops at the first part that decides: a failing one for All, a matching one for Any. An empty
// list has none, so All gives true and Any false, which is why a default-built expression matches
// every room.
bool MatchExpression::matches(const Room& room) const {
    switch (kind_) {
        case Kind::Term:
            return termMatches(term_, room);
        case Kind::All:
            for (const auto& p : parts_)
                if (!p.matches(room)) return false;
            return true;
        case Kind::Any:
            for (const auto& p : parts_)
                if (p.matches(room)) return true;
            return false;
    }
    return false;
}

namespace {
void describeValue(std::ostringstream& out, const MatchValue& v) {
    if (const bool* b = std::get_if<bool>(&v)) {
        out << (*b ? "true" : "false");
    } else if (const int* i = std::get_if<int>(&v)) {
        out << *i;
    } else if (const double* d = std::get_if<double>(&v)) {
        // The stream's default precision keeps six significant digits, so 0.12345678 reads
        // 0.123457 and 2.0 reads 2, the same as the int.
        out << *d;
    } else {
        out << '"' << std::get<std::string>(v) << '"';
    }
}
}  // namespace

// Each list puts parentheses round its own parts, so nesting shows: an All of a and an Any of b
// and c reads (a AND (b OR c)), while a lone term has none.
std::string MatchExpression::describe() const {
    std::ostringstream out;
    switch (kind_) {
        case Kind::Term:
            out << term_.variable << ' ' << opName(term_.op) << ' ';
            describeValue(out, term_.value);
            break;
        case Kind::All:
        case Kind::Any: {
            if (parts_.empty()) return kind_ == Kind::All ? "(every room)" : "(no room)";
            out << '(';
            for (std::size_t i = 0; i < parts_.size(); ++i) {
                if (i) out << (kind_ == Kind::All ? " AND " : " OR ");
                out << parts_[i].describe();
            }
            out << ')';
            break;
        }
    }
    return out.str();
}

namespace {
// Keeps the written order of the sides. For a && b && c the first call yields All[a, b]; the
// second finds that kind on its left, copies both parts and adds c. In a && (b || c) the right
// side is of another kind and stays one part. Only one level is opened: lists inside a side's
// parts are kept as they are.
MatchExpression join(MatchExpression::Kind kind, MatchExpression a, MatchExpression b) {
    std::vector<MatchExpression> parts;
    for (MatchExpression* side : {&a, &b}) {
        // A chain of one operator flattens into one list. An empty AND (every room) or OR (no room) is that
        // operator's identity, so it flattens into nothing.
        if (side->kind() == kind) {
            for (const auto& p : side->parts()) parts.push_back(p);
        } else {
            parts.push_back(std::move(*side));
        }
    }
    // The result is a list even when one part is left: a default expression && t gives All[t], not
    // a term.
    return kind == MatchExpression::Kind::All ? MatchExpression::all(std::move(parts))
                                              : MatchExpression::any(std::move(parts));
}
}  // namespace

MatchExpression operator&&(MatchExpression a, MatchExpression b) {
    return join(MatchExpression::Kind::All, std::move(a), std::move(b));
}
MatchExpression operator||(MatchExpression a, MatchExpression b) {
    return join(MatchExpression::Kind::Any, std::move(a), std::move(b));
}

}  // namespace platform::gsv
