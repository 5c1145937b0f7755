#pragma once
// Picture holders: prepared clips with a fixed box that load one picture from an address (a web address, a
// "documents:" file or a packaged path) and show it fitted into the box, centred and smoothed. Every picture clip
// of the game is one of this family; a member is a `HolderStyle` (box, fit rule, what becomes of the previous
// picture, progress bar, failure behaviour, character frames) registered in the library under its clip class name
// (PictureHolders.h), so that screens make them by name or find them inside their own art.
//
// Promises of every member:
// - `load_image` is the one operation. Each call starts a new load and cancels the one under way, so that a late
//   picture never lands over a newer one; the holder keeps only its newest picture once it is placed (and, for the
//   members that fade, once its fade has ended).
// - Loads, fades and taps die with the holder: nothing runs on a destroyed holder.
// - Failures never raise: they are traced, and only the members with a reload icon show anything.
//
// Index:
//   [SECTION] Fit rules
//   [SECTION] Member styles
//   [SECTION] The holder

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Services.h"
#include "platform/core/Signal.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/net/PictureLoader.h"
#include "platform/tween/Tweener.h"

namespace shell {

// [SECTION] Fit rules

enum class Fit {
    Cover,          // max(box width / w, box height / h): fills the box, overflowing it on one axis
    ShrinkToWidth,  // min(box width / w, 1): never enlarges
    GrowToWidth,    // max(box width / w, 1): never shrinks
};

// Where a picture of w x h stands in a box once fitted: one factor for both axes, centred in the box (a negative
// place where the scaled picture is larger than the box).
struct FittedPicture {
    double scale = 1;
    double x = 0;
    double y = 0;
    double width = 0;  // the scaled size
    double height = 0;
};
// A picture without pixels (w or h not above 0) keeps scale 1 at the box's centre.
FittedPicture fitPicture(double w, double h, double boxWidth, double boxHeight, Fit fit);

// [SECTION] Member styles

// What becomes of the picture on show when a new one is asked for and when it arrives.
enum class Previous {
    RemovedAtRequest,  // the box is emptied as soon as a request starts
    CoveredByNew,      // the new picture goes on top; the older ones go once it is placed
    CrossFade,         // the new picture goes beneath and fades in while the layer above it fades out
    FadeOutAbove,      // the new picture goes beneath at full alpha while the layer above it fades out
};

enum class Progress { None, Bar };
enum class OnFailure { LeaveBox, ShowReloadIcon };
// Which loader serves the holder when it is attached to the services: the maker's pictures (the game-settings
// document's addresses) or other players' pictures (only the configured picture hosts).
enum class PictureSource { Maker, Peers };
// Where a character member draws the built-in characters: on its own frames 1 to 4, or on the frames of its child
// `chars`.
enum class Characters { None, OwnFrames, CharsChild };
// Whether `image_loaded_finally` goes back to false at each request, so that a host can wait for that request.
enum class LoadedFlag { KeptAcrossRequests, ClearedAtRequest };

struct HolderStyle {
    double targetWidth = 0;
    double targetHeight = 0;
    Fit fit = Fit::Cover;
    Previous previous = Previous::CoveredByNew;
    Progress progress = Progress::None;
    OnFailure failure = OnFailure::LeaveBox;
    PictureSource source = PictureSource::Maker;
    Characters characters = Characters::None;
    LoadedFlag loadedFlag = LoadedFlag::KeptAcrossRequests;
    // The child that receives the pictures; made by the holder when its art has none.
    std::string_view container = "container_image_01";
};

// [SECTION] The holder

class PictureHolder : public platform::MovieClip {
public:
    // The fades of the fading members, with a quintic ease-out.
    static constexpr platform::Seconds kFadeSeconds = 1;

    explicit PictureHolder(const HolderStyle& style);
    ~PictureHolder() override;

    const HolderStyle& style() const { return style_; }

    // Where the holder's pictures come from and what runs its fades; both must outlive the holder. A holder that
    // was never attached uses the app object's services, when there is an app object, with its style's source.
    void attach(platform::PictureLoader& pictures, platform::Tweener& tweens);
    void attach(const platform::Services& services);
    void attach(const platform::Services& services, PictureSource source);

    // Starts loading the picture at `address`; the result shows up later in the holder. Nothing is reported to the
    // caller except through the signals below.
    void load_image(const std::string& address);

    // While it answers false, a completed load is dropped (a host that acts only while its screen is on display).
    void setActiveWhile(std::function<bool()> gate) { activeWhile_ = std::move(gate); }
    // Stops a fade under way without its end: the faded layer stays where the fade left it.
    void stopFades();

    // Character members: shows built-in character 1 to 4 (clamped) and hides the loaded pictures; `showPicture`
    // shows them again. Members without characters only show or hide the pictures.
    void showCharacter(int character);
    void showPicture();

    // The child that receives the pictures.
    platform::Container& pictureContainer();

    // [SECTION] Signals
    // A picture has been placed (after the activity gate).
    platform::Signal<> placed;
    // Fading members: the fade of the picture just placed has ended, or there was nothing to fade.
    platform::Signal<> faded;
    // A load has failed.
    platform::Signal<> failed;

    // [SECTION] Fields, named as the rest of the game knows them
    double _targetWidth;
    double _targetHeight;
    // The address of the latest request; a reload repeats it.
    std::string _imagePath;
    // The load under way, 0 when none.
    platform::PictureLoadId image_loader = 0;
    // True once a loaded picture has been placed.
    bool image_loaded_finally = false;
    // The fit factor of the last placed picture.
    double image_scaler = 1;
    // The last placed picture.
    std::shared_ptr<platform::Bitmap> _bmp;

    void onBuilt() override;

private:
    void findParts();
    platform::PictureLoader* loader();
    void progressed(std::uint64_t loaded, std::uint64_t total);
    void completed(std::shared_ptr<platform::BitmapData> data);
    void failedToLoad(const std::string& message);
    void place(const std::shared_ptr<platform::Bitmap>& picture);
    // Answers whether a fade runs; its end is then reported by `faded`.
    bool startFades(const std::shared_ptr<platform::Bitmap>& picture);
    void fadeEnded(const std::weak_ptr<platform::Bitmap>& picture);
    // Takes away every picture the holder placed, except `keep`.
    void removePictures(const platform::Bitmap* keep = nullptr);
    void setReloadShown(bool shown);
    void setBarLength(double fraction);
    std::string traceName() const;

    HolderStyle style_;
    platform::PictureLoader* pictures_ = nullptr;
    platform::Tweener* tweens_ = nullptr;
    platform::PictureLoader* loadingWith_ = nullptr;  // the loader of `image_loader`
    std::function<bool()> activeWhile_;
    std::uint64_t request_ = 0;  // grows with every request; a callback of an older one is dropped
    bool partsFound_ = false;
    std::shared_ptr<platform::Container> container_;
    std::shared_ptr<platform::DisplayObject> barTotal_;
    std::shared_ptr<platform::DisplayObject> barLoading_;
    double barLoadingNaturalWidth_ = 0;
    std::shared_ptr<platform::DisplayObject> reloadIcon_;
    std::shared_ptr<platform::MovieClip> chars_;
    std::vector<std::shared_ptr<platform::Bitmap>> placedPictures_;  // oldest first
    std::vector<platform::TweenId> fades_;
    platform::Connection reloadTap_;
};

}  // namespace shell
