/*
 * Shows library art in two layers: a felt background made once in the constructor, and a content
 * clip made for the current orientation. followStage connects the stage's resize event to layout,
 * which calls build when there is no content or the orientation has flipped, then scales both
 * layers. Until layout first runs, only the felt exists.
 */
#include "platform/sdl/ShowcaseScreen.h"

#include <algorithm>

#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/library/LanguageFrames.h"
#include "platform/sdl/AppHost.h"

namespace platform {

namespace {

constexpr double kDesignWidth = 1920;
constexpr double kDesignHeight = 1080;

}  // namespace

// The felt is added before any content, so the content is drawn over it. `sounds` is kept by
// reference and must outlive the screen.
ShowcaseScreen::ShowcaseScreen(std::unique_ptr<Library> library, SoundPlayer& sounds, Language lang)
    : library_(std::move(library)), sounds_(sounds), lang_(lang) {
    setName("showcase");
    felt_ = library_->make("showcase_felt");
    if (felt_) {
        felt_->setName("felt");
        addChild(felt_);
    }
}

ShowcaseScreen::~ShowcaseScreen() = default;

// 1920 x 1080 gives 1080 / 1080 = 1, and 1080 x 1920 gives 1080 / 1920 = 0.5625. Equal sides count
// as portrait.
double ShowcaseScreen::scaleFor(int width, int height) {
    const double shorter = std::min(width, height);
    return width > height ? shorter / kDesignHeight : shorter / kDesignWidth;
}

void ShowcaseScreen::build(bool landscape) {
    // The connections go first, because their handlers hold raw pointers to buttons in the content
    // removed next.
    buttons_.clear();
    if (content_) removeChild(content_.get());
    content_ = library_->make(landscape ? "showcase_landscape" : "showcase_portrait");
    landscape_ = landscape;
    if (!content_) {
        debugTrace("showcase", "the showcase art is missing from the library");
        return;
    }
    content_->setName("layout");
    showLanguageFrames(*content_, lang_ == Language::Arabic ? platform::Language::Arabic : platform::Language::English);
    addChild(content_);
    for (const char* name : {"playBtn", "friendsBtn", "settingsBtn"}) {
        auto button = content_->getChildByName(name);
        if (!button) continue;
        DisplayObject* raw = button.get();
        const bool glows = std::string_view(name) == "playBtn";
        buttons_ += button->on(events::click, [this, raw, glows](Event&) {
            sounds_.play("click");
            if (!glows) return;
            if (raw->filters().empty())
                raw->setFilters({GlowFilter{0xE8B923, 1, 12, 12, 3}});
            else
                raw->clearFilters();
        });
    }
}

void ShowcaseScreen::layout(int width, int height) {
    const bool landscape = width > height;
    // While the art is missing content_ stays null, so each layout tries the build again.
    if (!content_ || landscape != landscape_) build(landscape);
    if (felt_) {
        // The felt is stretched on each axis separately to cover the stage, while the content
        // below keeps its proportions.
        felt_->setScaleX(width / kDesignWidth);
        felt_->setScaleY(height / kDesignHeight);
    }
    if (content_) content_->setScale(scaleFor(width, height));
}

void ShowcaseScreen::followStage(Stage& stage) {
    Stage* s = &stage;
    // The handler keeps a plain pointer, so the stage must outlive this connection. The direct
    // layout call after it fits the screen to the present size without waiting for a resize.
    resize_ = stage.on(events::resize, [this, s](Event&) { layout(s->stageWidth(), s->stageHeight()); });
    layout(stage.stageWidth(), stage.stageHeight());
}

std::shared_ptr<DisplayObject> makeShowcase(AppHost& host) {
    const auto lang =
        host.options().lang == "ar" ? ShowcaseScreen::Language::Arabic : ShowcaseScreen::Language::English;
    auto screen = std::make_shared<ShowcaseScreen>(std::make_unique<Library>(), host.sounds(), lang);
    screen->followStage(host.stage());
    return screen;
}

}  // namespace platform
