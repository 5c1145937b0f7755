#pragma once
// The sample screen the app shows until its shell exists: the "showcase" art of the library in one language,
// laid out for the window's orientation and scaled by the app's rule (the shorter side over 1080 in landscape, over
// 1920 in portrait). Its buttons click; the Play button toggles a gold glow.

#include <memory>

#include "platform/core/Signal.h"
#include "platform/display/Container.h"
#include "platform/display/MovieClip.h"
#include "platform/library/Library.h"
#include "platform/native/SoundPlayer.h"

namespace platform {

class AppHost;

class ShowcaseScreen : public Container {
public:
    enum class Language { English = 1, Arabic = 2 };

    ShowcaseScreen(std::unique_ptr<Library> library, SoundPlayer& sounds, Language lang);
    ~ShowcaseScreen() override;

    // Fits the screen to a stage of this size, rebuilding the layout when the orientation changes.
    void layout(int width, int height);
    // Follows the stage's resize events from now on.
    void followStage(Stage& stage);

    // The app's scale rule: landscape (width > height) min / 1080, otherwise min / 1920.
    static double scaleFor(int width, int height);

private:
    void build(bool landscape);

    std::unique_ptr<Library> library_;
    SoundPlayer& sounds_;
    Language lang_;
    std::shared_ptr<MovieClip> felt_;
    std::shared_ptr<MovieClip> content_;
    bool landscape_ = true;
    Connections buttons_;
    Connection resize_;
};

// The showcase for the host's stage and language option.
std::shared_ptr<DisplayObject> makeShowcase(AppHost& host);

}  // namespace platform
