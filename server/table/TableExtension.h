#pragma once
// The table extension ("myOrvantaDemo"): runs one table room on a TableState. It tells the state who comes and
// goes and what they ask, with each member's identity from the account directory and a picture the picture policy
// allows; it sends the replies, keeps the room variables, arms the core's clock for the next automatic move, credits
// the rewards at the game's end and takes idle members off.

#include <memory>
#include <string>
#include <unordered_map>

#include "server/core/Extension.h"
#include "server/core/PicturePolicy.h"
#include "server/table/TableState.h"

namespace server::table {

class TableExtension : public core::Extension {
public:
    TableExtension(core::ExtensionContext& context, core::PicturePolicy pictures, std::uint64_t seed,
                   Pacing pacing = Pacing::On);
    ~TableExtension() override;

    void joined(const core::Member& user, core::Arrival arrival) override;
    void left(const core::Member& user) override;
    void request(const core::Member& from, std::string_view command, const core::GsvObject& params) override;

    const TableState& state() const { return state_; }

private:
    void apply(Effects fx);
    void onDue();
    void arm();
    Identity identityOf(const core::Member& user) const;

    core::ExtensionContext& context_;
    core::PicturePolicy pictures_;
    TableState state_;
    // The members by account, for the replies.
    std::unordered_map<std::string, int> userIds_;
    // The armed call, and the time it was armed for.
    core::TimerId due_ = 0;
    Seconds dueAt_ = 0;
};

// The factory the registry keeps under the table extension's id; each table deals from a seed of its own.
std::unique_ptr<core::Extension> makeTableExtension(core::ExtensionContext& context,
                                                    core::PicturePolicy pictures = core::PicturePolicy{},
                                                    Pacing pacing = Pacing::On);

}  // namespace server::table
