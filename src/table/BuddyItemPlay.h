#pragma once
// A row of the table's invite list: the row art `playBuddyBg` (the name's box, the presence mark and the invite
// button, each with an online and an offline frame) and the buddy's nickname as plain text over the box, in the
// Arabic or the English row format by its first letter.

#include <memory>
#include <string>

#include "platform/display/Container.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace table {

class BuddyItemPlay : public platform::Container {
public:
    static constexpr double kPadding = 10;
    static constexpr double kArabicSize = 40;
    static constexpr double kEnglishSize = 24;
    static constexpr platform::Rgb kNameColour = 0xB6B69A;
    // Longer nicknames are cut; the box clips what still does not fit.
    static constexpr int kNameCharacters = 40;

    // The row's art comes from the library; a missing one leaves an empty row that still carries the name.
    explicit BuddyItemPlay(std::shared_ptr<platform::MovieClip> background);

    // Shows `nickname` as plain text in the format its first letter asks for (formateBuddy).
    void showNickname(const std::string& nickname);
    // Frame 1 of the presence mark and of the button's backing while the buddy is online, frame 2 otherwise.
    void showOnline(bool online);
    // The invite button, its backing and the name's box.
    platform::MovieClip* joinBtn() const;
    platform::MovieClip* status() const;
    platform::DisplayObject* box() const;

    std::shared_ptr<platform::MovieClip> buddybg;
    std::shared_ptr<platform::TextField> txtBox;
    platform::TextFormat txtBoxFrm;

private:
    // Padding and format follow the name's first letter.
    void formateBuddy(const std::string& nickname);
};

}  // namespace table
