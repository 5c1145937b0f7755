#pragma once
// What the two picture screens share: the clip classes of their art (assets/library/avatar.json) that carry code
// (the chooser's two picture holders, the editor's layers and gallery thumbnails, the gallery tile that knows its
// picture number), their layout of a design in either orientation, and the test for a screen still on display.

#include <span>
#include <string_view>

#include "platform/display/Geometry.h"
#include "platform/display/MovieClip.h"
#include "shell/Interface.h"
#include "shell/PictureHolder.h"

namespace accounts {

// The chooser's social and avatar pictures: covering their box, emptied as a new load starts, failures ignored.
inline constexpr shell::HolderStyle kChooserPicture{.targetWidth = 390.1,
                                                    .targetHeight = 370.1,
                                                    .fit = shell::Fit::Cover,
                                                    .previous = shell::Previous::RemovedAtRequest};
// One layer of the composed avatar: a layer holds at most one part picture, dropped as the next is asked for.
inline constexpr shell::HolderStyle kAvatarLayer{
    .targetWidth = 400, .targetHeight = 400, .fit = shell::Fit::Cover, .previous = shell::Previous::RemovedAtRequest};
// A gallery thumbnail inside its tile.
inline constexpr shell::HolderStyle kGalleryThumb{
    .targetWidth = 240, .targetHeight = 240, .fit = shell::Fit::Cover, .previous = shell::Previous::RemovedAtRequest};

// A gallery tile (`thumb_template`): its thumbnail in `container` and the number of the picture it stands for.
class AvatarThumb : public platform::MovieClip {
public:
    int id = 0;
    shell::PictureHolder* container() const;
};

// Where a child of a picture screen's view stands in each orientation, in design units.
struct DesignPlace {
    std::string_view child;
    platform::Point landscape;
    platform::Point portrait;
};

// Scales `view` to fit the screen as a 1920 x 1080 design (landscape, width > height) or a 1080 x 1920 one, centres
// it, and puts each child of `places` at its place for the orientation. Answers the scale.
double layOutDesign(platform::MovieClip& view, double width, double height, std::span<const DesignPlace> places);

// Whether the app object lives and shows `screen`: late answers for a screen that has gone are dropped.
bool shownByApp(const shell::Interface& screen);

// Registers the classes above with the library; once per run, whoever calls first.
void registerAvatarClips();

}  // namespace accounts
