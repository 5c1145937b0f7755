#pragma once
// The layouts of Home's frame clips, in units of each clip, and the design sizes the screen scales by.

#include <string_view>

#include "platform/display/MovieClip.h"

namespace lobby {

// The user panel's content block keeps this aspect.
inline constexpr double kUserDesignWidth = 626.45;
inline constexpr double kUserDesignHeight = 376.15;
// Design widths of the bottom bar, a tables-list row, an invitation row and a buddy row.
inline constexpr double kBarDesignWidth = 600;
inline constexpr double kRowDesignWidth = 600;
inline constexpr double kInvitationDesignWidth = 700;
inline constexpr double kBuddyDesignWidth = 638;
// The chat's text is drawn larger in portrait.
inline constexpr double kChatPortraitStretch = 1.7;
// A native input is 36 x 1.7 units high at scale 1.
inline constexpr double kInputHeightUnits = 36 * 1.7;

// The top frame `home_top_border`: its `decor` becomes w by h.
void resize_decors(platform::MovieClip& topBorder, double w, double h);
// The user panel `homeUserData`: `decor` w by h, the edge ornaments on its edges, the content block `user` in its
// aspect, centred.
void resize_user_decors(platform::MovieClip& panel, double w, double h);
// The search bar `search_container` in two rows ("landscape") or one ("portrait").
void resize_search_decors(platform::MovieClip& bar, double w, double h, std::string_view mode);

}  // namespace lobby
