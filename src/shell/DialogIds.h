#pragma once
// The ids of the app's native dialogs. One handler, in the native-services manager, acts on every dialog's result
// by its id.

namespace shell::dialog_ids {

inline constexpr int kNotice = 0;              // a notice with one button
inline constexpr int kError = 111;             // an error alert with one button
inline constexpr int kPictureHint = 222;       // the hint of the picture-source chooser
inline constexpr int kAvatarExit = 300;        // leaving the avatar editor: save or not
inline constexpr int kProgress = 555;          // the progress dialog
inline constexpr int kFriendRequest = 666;     // another player's buddy request
inline constexpr int kTablePassword = 777;     // the password of a table to join
inline constexpr int kShowCards = 789;         // a watcher's request to see the player's cards
inline constexpr int kUpdate = 888;            // the update of the app
inline constexpr int kNewTablePassword = 963;  // the password of a table to create

}  // namespace shell::dialog_ids
