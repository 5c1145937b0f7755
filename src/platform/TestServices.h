#pragma once
// The services with test doubles, on a virtual clock and a stage of a given size: settings as given, prepared
// graphics from the shipped art, stores in memory, a documents folder of its own (removed at the end), canned HTTP,
// recording dialogs, text inputs, sounds and device services, and recording game-server clients. Each double is
// reached by its own type.

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/Services.h"
#include "platform/gsv/RecordingGsvClient.h"
#include "platform/native/RecordingAnalytics.h"
#include "platform/native/RecordingDialogs.h"
#include "platform/native/RecordingPush.h"
#include "platform/native/RecordingSocialNetwork.h"
#include "platform/native/RecordingSoundPlayer.h"
#include "platform/native/RecordingTextInputs.h"
#include "platform/native/RecordingUrlOpener.h"
#include "platform/native/RecordingVibration.h"
#include "platform/net/FakeHttpClient.h"
#include "platform/storage/MemoryStorage.h"

namespace platform {

struct TestServiceOptions {
    int width = 1920;
    int height = 1080;
    AppSettings settings{};
    std::filesystem::path libraryFolder = Library::defaultFolder();
    // Set: the HTTP client it makes serves in place of the canned one (a test against real services on 127.0.0.1),
    // and `fakeHttp` must not be used.
    std::unique_ptr<HttpClient> (*http)(Loop&) = nullptr;
};

namespace detail {
// What the test services own before the services themselves are made: the clock and the stage.
struct TestWorld {
    explicit TestWorld(const TestServiceOptions& options);
    ~TestWorld();
    Loop worldLoop{Loop::Clock::Virtual};
    std::shared_ptr<Stage> worldStage;
    std::filesystem::path documentsFolder;
};
}  // namespace detail

class TestServices : private detail::TestWorld, public Services {
public:
    explicit TestServices(TestServiceOptions options = {});
    ~TestServices() override;

    const std::shared_ptr<Stage>& stagePtr() const { return worldStage; }
    void advance(Seconds seconds) { worldLoop.advance(seconds); }

    MemoryStorage& memoryStorage() const { return *storage_; }
    FakeHttpClient& fakeHttp() const { return *http_; }
    RecordingDialogs& recordingDialogs() const { return *dialogs_; }
    RecordingTextInputs& recordingTextInputs() const { return *textInputs_; }
    RecordingSoundPlayer& recordingSounds() const { return *sounds_; }
    RecordingPush& recordingPush() const { return *push_; }
    RecordingAnalytics& recordingAnalytics() const { return *analytics_; }
    RecordingSocialNetwork& recordingSocial() const { return *social_; }
    RecordingVibration& recordingVibration() const { return *vibration_; }
    RecordingUrlOpener& recordingUrls() const { return *urls_; }
    DesktopDeviceInfo& deviceInfo() const { return *device_; }

    // The game-server clients made through makeGsvClient that are still alive, oldest first.
    std::vector<gsv::RecordingClient*> gsvClients() const { return *gsvClients_; }
    // The newest of them, or null.
    gsv::RecordingClient* lastGsvClient() const { return gsvClients_->empty() ? nullptr : gsvClients_->back(); }
    // How many game-server clients were made in all.
    int gsvClientsMade() const { return *gsvMade_; }

private:
    struct Doubles;
    TestServices(TestServiceOptions options, std::unique_ptr<Doubles> doubles);

    MemoryStorage* storage_ = nullptr;
    FakeHttpClient* http_ = nullptr;
    RecordingDialogs* dialogs_ = nullptr;
    RecordingTextInputs* textInputs_ = nullptr;
    RecordingSoundPlayer* sounds_ = nullptr;
    RecordingPush* push_ = nullptr;
    RecordingAnalytics* analytics_ = nullptr;
    RecordingSocialNetwork* social_ = nullptr;
    RecordingVibration* vibration_ = nullptr;
    RecordingUrlOpener* urls_ = nullptr;
    DesktopDeviceInfo* device_ = nullptr;
    std::shared_ptr<std::vector<gsv::RecordingClient*>> gsvClients_;
    std::shared_ptr<int> gsvMade_;
};

std::unique_ptr<TestServices> makeTestServices(TestServiceOptions options = {});

}  // namespace platform
