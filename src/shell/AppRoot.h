#pragma once
// The app's root on the host's stage: it owns the services for the whole run and shows the loading screen, which
// makes the app object once everything is loaded. The app object goes before the services it uses.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/Services.h"
#include "platform/display/Container.h"
#include "shell/Preloader.h"
#include "shell/orvanta_web9.h"

namespace shell {

class AppRoot : public platform::Container {
public:
    // `quit` ends the run (the back key on the Menu); `startFailed` is told why the app object could not be made.
    // `runLanguage` (1 English, 2 Arabic), when given, is the language of this run, the stored one left as it is.
    AppRoot(std::unique_ptr<platform::Services> services, orvanta_web9::QuitHook quit,
            Preloader::StartFailed startFailed, std::uint32_t dealSeed,
            Preloader::ProgressSource progress = Preloader::everythingLoaded(),
            std::optional<int> runLanguage = std::nullopt);
    ~AppRoot() override;

    platform::Services& services() const { return *services_; }
    const std::shared_ptr<Preloader>& preloader() const { return preloader_; }

private:
    std::unique_ptr<platform::Services> services_;
    std::shared_ptr<Preloader> preloader_;
};

}  // namespace shell
