/*
 * Ties clip class names to styles in the library, each name making a PictureHolder of its style.
 */
#include "shell/PictureHolders.h"

#include <memory>

#include "platform/library/Library.h"

namespace shell {

void registerPictureHolder(std::string className, const HolderStyle& style) {
    // The lambda keeps its own copy of the style, since it can run long after the caller's
    // reference has ended.
    platform::Library::registerClass(std::move(className), [style] { return std::make_shared<PictureHolder>(style); });
}

void registerPictureHolders() {
    registerPictureHolder(std::string(kSponsorSlotClass), holders::kSponsorSlot);
    registerPictureHolder(std::string(kMenuPosterClass), holders::kMenuPoster);
    registerPictureHolder(std::string(kScoreSheetPictureClass), holders::kScoreSheetPicture);
    registerPictureHolder(std::string(kSeatAvatarClass), holders::kSeatAvatar);
    registerPictureHolder(std::string(kTableBannerClass), holders::kTableBanner);
}

}  // namespace shell
