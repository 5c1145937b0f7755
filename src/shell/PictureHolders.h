#pragma once
// The members of the picture-holder family that the shell and the table screen use, each a style and a clip class
// of the library (art in assets/library/holders.json). `Library::make<PictureHolder>(kSeatAvatarClass)` makes one;
// art that places a child of one of these classes gets a live holder in its place.
//
// A further member is one line: its style and `registerPictureHolder("class_name", style)`, beside its art, e.g.
//   registerPictureHolder("homeUserPicture", {.targetWidth = 179, .targetHeight = 179, .fit = Fit::Cover,
//                                             .previous = Previous::RemovedAtRequest, .progress = Progress::Bar});
// A member with code of its own derives from PictureHolder and registers with Library::registerClass<T>.

#include <string>
#include <string_view>

#include "shell/PictureHolder.h"

namespace shell {

namespace holders {

// The menu's sponsor slots `spo0` to `spo4`: the model of the family, with a progress bar and a reload icon.
inline constexpr HolderStyle kSponsorSlot{.targetWidth = 185,
                                          .targetHeight = 139,
                                          .fit = Fit::ShrinkToWidth,
                                          .previous = Previous::RemovedAtRequest,
                                          .progress = Progress::Bar,
                                          .failure = OnFailure::ShowReloadIcon};

// The menu's poster area: each poster cross-fades over the last, and the menu waits for each request's picture.
inline constexpr HolderStyle kMenuPoster{.targetWidth = 1186,
                                         .targetHeight = 810,
                                         .fit = Fit::GrowToWidth,
                                         .previous = Previous::CrossFade,
                                         .loadedFlag = LoadedFlag::ClearedAtRequest};

// The score sheet's header pictures `names.p1Img.img` to `p4Img.img`; `chars` shows a character instead.
inline constexpr HolderStyle kScoreSheetPicture{.targetWidth = 145,
                                                .targetHeight = 145,
                                                .fit = Fit::Cover,
                                                .previous = Previous::CoveredByNew,
                                                .source = PictureSource::Peers,
                                                .characters = Characters::CharsChild,
                                                .container = "containerImage"};

// The seat panels' `player_image.avatar`: its own frames 1 to 4 are the characters, `containerImage` above them.
inline constexpr HolderStyle kSeatAvatar{.targetWidth = 166,
                                         .targetHeight = 167,
                                         .fit = Fit::Cover,
                                         .previous = Previous::CoveredByNew,
                                         .source = PictureSource::Peers,
                                         .characters = Characters::OwnFrames,
                                         .container = "containerImage"};

// The table's advertising banner: each picture goes in under the layer on view (at first the banner's own art in
// `bg`), which then fades out.
inline constexpr HolderStyle kTableBanner{
    .targetWidth = 350, .targetHeight = 500, .fit = Fit::Cover, .previous = Previous::FadeOutAbove, .container = "bg"};

}  // namespace holders

// The clip class names of the members above.
inline constexpr std::string_view kSponsorSlotClass = "holder_sponsor";
inline constexpr std::string_view kMenuPosterClass = "holder_poster";
inline constexpr std::string_view kScoreSheetPictureClass = "holder_score_picture";
inline constexpr std::string_view kSeatAvatarClass = "holder_seat_avatar";
inline constexpr std::string_view kTableBannerClass = "holder_banner";

// Registers a member: the library then makes `className` as a PictureHolder of `style`, with its art's children.
void registerPictureHolder(std::string className, const HolderStyle& style);
// Registers the members above. It runs once at start-up by itself; calling it again changes nothing.
void registerPictureHolders();

}  // namespace shell
