#include "server/table/TableExtension.h"

#include <random>

#include "platform/core/Trace.h"

namespace server::table {

namespace {

constexpr std::string_view kTrace = "table";

// The join messages carry the picture text under these keys: the creator's and a joiner's.
constexpr const char* kPictureKeys[] = {"1i", "img"};

}  // namespace

TableExtension::TableExtension(core::ExtensionContext& context, core::PicturePolicy pictures, std::uint64_t seed,
                               Pacing pacing)
    : context_(context), pictures_(std::move(pictures)), state_(seed, pacing) {}

TableExtension::~TableExtension() {
    if (due_) context_.cancel(due_);
}

Identity TableExtension::identityOf(const core::Member& user) const {
    Identity who{user.accountId, user.displayName, "0", pictures_.characterAddress(1) + "&" + user.accountId};
    if (const auto account = context_.accounts().find(user.accountId)) {
        who.name = account->displayName;
        who.level = std::to_string(account->level);
    }
    return who;
}

void TableExtension::joined(const core::Member& user, core::Arrival) {
    userIds_[user.accountId] = user.userId;
    apply(state_.joined(context_.now(), identityOf(user)));
}

void TableExtension::left(const core::Member& user) {
    userIds_.erase(user.accountId);
    apply(state_.left(context_.now(), user.accountId));
}

void TableExtension::request(const core::Member& from, std::string_view command, const core::GsvObject& params) {
    const std::string cmd(command);
    if (cmd == "AdminJoin" || cmd == "joinRoom") {
        // The picture is the one thing of the client's own in a join; the policy decides whether it may show it.
        for (const char* key : kPictureKeys) {
            const auto claimed = params.getText(key);
            const auto account = context_.accounts().find(from.accountId);
            if (!claimed || !account) continue;
            const std::string address = claimed->substr(0, claimed->find('&'));
            state_.setPicture(from.accountId, pictures_.check(address, *account) + "&" + from.accountId);
        }
    }
    apply(state_.request(context_.now(), from.accountId, cmd, params));
}

void TableExtension::apply(Effects fx) {
    for (const auto& line : fx.traces)
        platform::debugTrace(kTrace, "room " + std::to_string(context_.roomId()) + ": " + line);
    auto userIdOf = [this](const std::string& account) {
        const auto it = userIds_.find(account);
        return it == userIds_.end() ? 0 : it->second;
    };
    // The rewards are credited before the game's end goes out, so that a seat that reads its points on the
    // summary finds them. One game per table: the room's id and name tell its game apart from any other.
    const std::string gameId = std::to_string(context_.roomId()) + "/" + context_.roomName();
    for (const auto& reward : fx.rewards) {
        const auto result = context_.accounts().creditGameReward(reward.user, reward.points, gameId);
        platform::debugTrace(kTrace, "reward of " + std::to_string(reward.points) + " for place " +
                                         std::to_string(reward.place) + " to " + reward.user +
                                         (result.credited ? "" : " already credited"));
    }
    // Replies that follow one another with the same command and content (most go to every seat alike) are sent as
    // one, encoded once; a seat's own view (its hand) differs from the others' and goes alone.
    std::vector<int> ids;
    for (std::size_t i = 0; i < fx.replies.size();) {
        const Reply& first = fx.replies[i];
        ids.clear();
        std::size_t end = i;
        for (; end < fx.replies.size(); ++end) {
            const Reply& reply = fx.replies[end];
            if (end > i && (reply.cmd != first.cmd || !(reply.params == first.params))) break;
            if (const int id = userIdOf(reply.user))
                ids.push_back(id);
            else
                platform::debugTrace(kTrace, "reply " + reply.cmd + " for a member gone: " + reply.user);
        }
        if (ids.size() == 1)
            context_.send(ids.front(), first.cmd, first.params);
        else if (!ids.empty())
            context_.sendToEach(ids, first.cmd, first.params);
        i = end;
    }
    if (fx.roomVariablesChanged) {
        // Only what differs from the room's variables goes out, in one update (none when nothing differs).
        const core::GsvObject& current = context_.roomVariables();
        core::GsvObject vars;
        for (const auto& v : state_.roomVariables()) {
            if (const int* number = std::get_if<int>(&v.value)) {
                if (current.getInt(v.name) != *number) vars.putInt(v.name, *number);
            } else if (const auto& text = std::get<std::string>(v.value); current.getText(v.name) != text) {
                vars.putText(v.name, text);
            }
        }
        if (!vars.empty()) context_.setRoomVariables(vars);
    }
    for (const auto& user : fx.kicks) {
        platform::debugTrace(kTrace, "idle member taken off the table: " + user);
        if (const int id = userIdOf(user)) context_.disconnectUser(id);
    }
    arm();
}

void TableExtension::arm() {
    const auto due = state_.nextDue();
    // Most moves put the next automatic move later (a human's turn time starts again): the call already armed
    // stays, and when it comes early it only arms the one that is due. It is moved only for something sooner.
    if (due_ && due && dueAt_ <= *due) return;
    if (due_) context_.cancel(due_);
    due_ = 0;
    if (!due) return;
    dueAt_ = *due;
    due_ = context_.callLater(std::max(0.0, *due - context_.now()), [this] { onDue(); });
}

void TableExtension::onDue() {
    due_ = 0;
    const auto due = state_.nextDue();
    if (due && *due > context_.now()) {
        arm();
        return;
    }
    apply(state_.advance(context_.now()));
}

std::unique_ptr<core::Extension> makeTableExtension(core::ExtensionContext& context, core::PicturePolicy pictures,
                                                    Pacing pacing) {
    // Each table deals from its own seed; nothing about a deal can be told from the room.
    std::random_device entropy;
    const std::uint64_t seed = (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
    return std::make_unique<TableExtension>(context, std::move(pictures), seed, pacing);
}

}  // namespace server::table
