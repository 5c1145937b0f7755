#pragma once
// The badge drawings of the round's controllers over the table's own badge objects, so that a table screen that
// holds badges::TableBadges hands the round that and nothing more.

#include "rounds/RoundHost.h"

namespace badges {
struct TableBadges;
}

namespace rounds {

class BadgeDrawings : public RoundBadges {
public:
    // `badges` must outlive this object.
    explicit BadgeDrawings(badges::TableBadges& badges) : badges_(badges) {}

    void GetDashIcons() override;
    void drawZeroBadge(int player) override;
    void CheckAvoid() override;
    void GetAvoids() override;
    void update_pass_icon() override;
    void set_final_bid(int call, int suit) override;

private:
    badges::TableBadges& badges_;
};

}  // namespace rounds
