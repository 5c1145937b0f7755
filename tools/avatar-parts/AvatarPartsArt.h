#pragma once
// The avatar parts: the flat pictures that the avatar editor stacks into the player's avatar, drawn here from the
// runtime's vector shapes so that they are ours and can be drawn again at will. Every layer shares one 400 x 400
// grid (the head centred at (200, 215), the eye line at 195, the mouth line at 270), so that any picture of one part
// fits any picture of another; a thumbnail shows the part zoomed to its region on a 240 x 240 plate.
//
// The counts are the shipped document's ("avatarAssets/avatar.xml"), which `writeAvatarAssets` writes too.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/Bitmap.h"
#include "platform/display/Geometry.h"

namespace avatarparts {

inline constexpr int kLayerSide = 400;
inline constexpr int kThumbSide = 240;
inline constexpr int kGenders = 2;

// In the order the editor's random avatar loads them.
inline constexpr std::array<std::string_view, 7> kParts = {"eyes",  "hair",       "clothes", "background",
                                                           "mouth", "accesories", "skin"};

// The number of pictures of `part` for gender 0 or 1; 0 for anything else.
int partCount(int gender, std::string_view part);
// Where a layer of `part` may have pixels; every pixel outside it is transparent (the background covers all).
platform::Rect partRegion(std::string_view part);

// Straight-alpha pixels of layer `n` of `part` for `gender`, kLayerSide square; null for a picture that does not
// exist.
std::shared_ptr<platform::BitmapData> layerPicture(int gender, std::string_view part, int n);
// Its thumbnail, kThumbSide square and opaque.
std::shared_ptr<platform::BitmapData> thumbPicture(int gender, std::string_view part, int n);

// "avatarAssets/" relative paths, as the editor builds them.
std::string layerPath(int gender, std::string_view part, int n);
std::string thumbPath(int gender, std::string_view part, int n);

// Writes "avatarAssets/avatar.xml" and every layer and thumbnail under `assetsFolder`. Answers false, with the reason
// on standard error, when a file cannot be written.
bool writeAvatarAssets(const std::filesystem::path& assetsFolder);

}  // namespace avatarparts
