#pragma once
// Home's buddy rows and the join of a buddy's (or an invited) table: the row view `buddyContainer` over the
// prepared clip `buddybg`, its online look, the seat rule of a join, and the three messages a join may show. The
// lobby object's `createUrBuddysView`, `updateUrBuddysView`, `joinBuddyTableCklicked` and `joinBuddyTable` are
// built on these.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/gsv/GsvTypes.h"
#include "platform/library/Library.h"

namespace lobby {

inline constexpr std::string_view kBuddyRowArt = "buddybg";
inline constexpr double kBuddyRowGap = 8;
inline constexpr double kBuddyTextPadding = 10;
inline constexpr double kBuddyTextSize = 24;
inline constexpr platform::Rgb kBuddyTextColor = 0xB6B69A;
// What a row shows of a nickname, in characters.
inline constexpr std::size_t kBuddyNameChars = 22;

// A nickname that gets a row: set, and neither "null" nor empty.
std::optional<std::string> drawnNickname(const platform::gsv::Buddy& buddy);

// One buddy row: the art `buddybg` (`box`, `status`, `joinBtn` with `bg` and `txtMc`) and the text `txtBox` laid
// over `box`, named after the buddy's user name.
class BuddyRow : public platform::MovieClip {
public:
    // Null, with a trace, when the library lacks the art.
    static std::shared_ptr<BuddyRow> make(platform::Library& library, const std::string& userName,
                                          const std::string& nickname, int lang);

    // Frames 1 (online) or 2 (offline) of `status` and of the join background.
    void showOnline(bool online);
    bool shownOnline() const { return online_; }

    std::shared_ptr<platform::MovieClip> buddybg;
    std::shared_ptr<platform::TextField> txtBox;
    // `buddybg.joinBtn`, the target of the join tap.
    platform::MovieClip* joinBtn() const;

private:
    bool online_ = false;
};

// The free slot (1 to 4) a join takes: the first whose variable "1ch".."4ch" is the text "Empty"; a missing or
// mistyped variable counts as taken. None when the table is full.
std::optional<int> firstFreeSlot(const platform::gsv::Room& room);

// The messages of a buddy's join, by language (1 English, else Arabic).
struct JoinMessage {
    std::string title;
    std::string text;
    std::string button;
};
enum class JoinRefusal { RoomGone, BuddyAtHome, TableFull };
JoinMessage joinMessage(JoinRefusal refusal, int lang);

}  // namespace lobby
