/*
 * Gives the picture screens their shared layout and the clip classes their art needs. layOutDesign
 * scales and centres a view for its orientation, and shownByApp compares a screen's address with
 * the one the app currently holds.
 */
#include "accounts/AvatarClips.h"

#include <algorithm>

#include "platform/library/Library.h"
#include "shell/PictureHolders.h"
#include "shell/orvanta_web9.h"

namespace accounts {

shell::PictureHolder* AvatarThumb::container() const {
    return dynamic_cast<shell::PictureHolder*>(getChildByName("container").get());
}

double layOutDesign(platform::MovieClip& view, double width, double height, std::span<const DesignPlace> places) {
    const bool landscape = width > height;
    const double designWidth = landscape ? 1920 : 1080;
    const double designHeight = landscape ? 1080 : 1920;
    // The smaller ratio keeps the whole design visible: 1280 x 800 gives min(0.667, 0.741) =
    // 0.667, so the view is 1280 x 720 and stands at (0, 40).
    const double s = std::min(width / designWidth, height / designHeight);
    view.setScale(s);
    view.setPosition((width - designWidth * s) / 2, (height - designHeight * s) / 2);
    for (const DesignPlace& place : places)
        if (auto child = view.getChildByName(place.child)) {
            const platform::Point p = landscape ? place.landscape : place.portrait;
            child->setPosition(p.x, p.y);
        }
    return s;
}

bool shownByApp(const shell::Interface& screen) {
    return shell::orvanta_web9::_orvanta && shell::orvanta_web9::_orvanta->screensInterface.get() == &screen;
}

void registerAvatarClips() {
    // The static's initialiser runs on the first call; later calls skip it.
    static const bool registered = [] {
        shell::registerPictureHolder("avm_picture", kChooserPicture);
        shell::registerPictureHolder("avr_thumb_holder", kGalleryThumb);
        platform::Library::registerClass<AvatarThumb>("thumb_template");
        return true;
    }();
    (void)registered;
}

}  // namespace accounts
