#pragma once
// The harness for screens that use the platform services: the test services (a virtual clock, a stage of any size,
// every double reachable by its type), taps by instance path, time by `advance`, keys as the backend sends them.

#include <memory>
#include <string>
#include <string_view>

#include "platform/TestServices.h"

namespace support {

class ServicesHarness {
public:
    explicit ServicesHarness(int width = 1920, int height = 1080);
    explicit ServicesHarness(platform::TestServiceOptions options);
    ~ServicesHarness();

    platform::TestServices& services() { return *services_; }
    platform::Loop& loop() { return services_->loop(); }
    platform::Tweener& tweens() { return services_->tweens(); }
    platform::Stage& stage() { return services_->stage(); }
    const std::shared_ptr<platform::Stage>& stagePtr() { return services_->stagePtr(); }

    // [SECTION] The doubles
    platform::RecordingDialogs& dialogs() { return services_->recordingDialogs(); }
    platform::RecordingTextInputs& textInputs() { return services_->recordingTextInputs(); }
    platform::FakeHttpClient& http() { return services_->fakeHttp(); }
    platform::MemoryStorage& storage() { return services_->memoryStorage(); }
    platform::RecordingSoundPlayer& sounds() { return services_->recordingSounds(); }
    platform::RecordingPush& push() { return services_->recordingPush(); }
    platform::RecordingAnalytics& analytics() { return services_->recordingAnalytics(); }
    platform::RecordingSocialNetwork& social() { return services_->recordingSocial(); }
    platform::RecordingVibration& vibration() { return services_->recordingVibration(); }
    platform::RecordingUrlOpener& urls() { return services_->recordingUrls(); }
    // The newest live game-server client made through the services, or null.
    platform::gsv::RecordingClient* gsv() { return services_->lastGsvClient(); }

    // [SECTION] Time, taps and keys
    void advance(double seconds) { services_->advance(seconds); }
    // The first visible object on the stage whose instance path ends with `path`; null when none.
    platform::DisplayObject* find(std::string_view path);
    // Taps the object at `path` through the stage's hit test; fails the test when it cannot be reached.
    void tap(std::string_view path);
    void tapAt(double x, double y);
    // Typed text and key presses as the backend sends them: to the services' keyboard first, to the stage when it
    // leaves them.
    void type(const std::string& utf8);
    void pressKey(int keyCode);

private:
    std::unique_ptr<platform::TestServices> services_;
};

}  // namespace support
