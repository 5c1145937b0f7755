#pragma once
// The picture holders of Home's social parts, as clip classes of the library (art in
// assets/library/home_social.json): the user panel's picture and an invitation row's sender picture.

#include <string_view>

#include "shell/PictureHolder.h"

namespace lobby {

inline constexpr std::string_view kUserPictureClass = "homeUserPicture";

namespace holders {

// The player's own picture: it fills its box, and each request empties it first; no reload.
inline constexpr shell::HolderStyle kUserPicture{.targetWidth = 179,
                                                 .targetHeight = 179,
                                                 .fit = shell::Fit::Cover,
                                                 .previous = shell::Previous::RemovedAtRequest,
                                                 .progress = shell::Progress::Bar};

// Another player's picture, from the configured picture hosts only, with a reload icon on failure.
inline constexpr shell::HolderStyle kInvitationPicture{.targetWidth = 60,
                                                       .targetHeight = 60,
                                                       .fit = shell::Fit::ShrinkToWidth,
                                                       .previous = shell::Previous::RemovedAtRequest,
                                                       .progress = shell::Progress::Bar,
                                                       .failure = shell::OnFailure::ShowReloadIcon,
                                                       .source = shell::PictureSource::Peers};

}  // namespace holders

// Registers both classes. It runs once at start-up by itself; calling it again changes nothing.
void registerHomeSocialHolders();

}  // namespace lobby
