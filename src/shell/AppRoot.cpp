/*
 * Ties the life of the services to that of the screens: the loading screen gets a factory that
 * builds the app object from the owned services, and destruction runs in the opposite order.
 */
#include "shell/AppRoot.h"

namespace shell {

AppRoot::AppRoot(std::unique_ptr<platform::Services> services, orvanta_web9::QuitHook quit,
                 Preloader::StartFailed startFailed, std::uint32_t dealSeed, Preloader::ProgressSource progress,
                 std::optional<int> runLanguage)
    : services_(std::move(services)) {
    setName("root");
    platform::Services* owned = services_.get();
    // The factory captures the raw pointer because `services_` stays the owner.
    preloader_ = std::make_shared<Preloader>(
        owned->library(), std::move(progress),
        [owned, quit = std::move(quit), dealSeed, runLanguage]() -> std::shared_ptr<platform::DisplayObject> {
            auto app = std::make_shared<orvanta_web9>(*owned, quit, dealSeed);
            if (runLanguage) app->useLanguageForThisRun(*runLanguage);
            return app;
        },
        std::move(startFailed));
    addChild(preloader_);
}

AppRoot::~AppRoot() {
    // Screens, dialogs' listeners and the connection object all hold on to services; they go first.
    removeChildren();
    // This reference would otherwise keep the loading screen alive past the services.
    preloader_.reset();
    services_.reset();
}

}  // namespace shell
