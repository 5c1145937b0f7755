#pragma once
// A seat panel of the table (the clip classes player_1_panel, player_2_panel and player_3_panel): the seat's picture
// with its characters and countdown, turn light, badge, void-suit marker, standing badge, waiting marker, friend
// button, score strip and, on the own panel, the vote, auto-play and one-touch buttons. It also keeps the
// game-server user name of the player on its seat. The score strip's star shows only beside a level: a seat whose
// level text is empty (the computer seats offline, an empty chair) shows neither.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace shell {
class PictureHolder;
}

namespace table {

class SeatPanel : public platform::MovieClip {
public:
    // The record `getPanelData` hands out.
    struct PanelRecord {
        bool chairStatus = true;
        std::string playerID;
    };

    // The user name of the player on this seat ("" until an update names one) and the flag stored with it.
    std::string playerId;
    bool chairIsEmpty = true;
    // The list the last `getPanelData` returned.
    std::vector<PanelRecord> panelData;

    // A new one-element list of this panel's record, also kept in `panelData`.
    std::vector<PanelRecord> getPanelData();
    void setPanelData(bool flag, const std::string& userName);

    // The size of the art at scale 1 (its `bounds`), which every layout scales against.
    double naturalWidth() const { return naturalWidth_; }
    double naturalHeight() const { return naturalHeight_; }
    // Scales the panel, each axis on its own, so that it is w x h.
    void setSize(double w, double h);

    // Parts by their instance names; null when the art lacks them.
    platform::MovieClip* playerImage() const;
    shell::PictureHolder* avatar() const;
    platform::TextField* playerName() const;
    platform::TextField* levelText() const;
    // Writes the level text; the star beside it shows only with a level to show.
    void setLevel(const std::string& text);

    void onBuilt() override;

private:
    // Shows the level's star while the level text has something to show.
    void showLevelIcon();

    double naturalWidth_ = 1;
    double naturalHeight_ = 1;
};

}  // namespace table
