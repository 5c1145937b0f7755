// The services with test doubles.

#include "platform/TestServices.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>

#include "platform/core/Trace.h"

namespace platform {

namespace {

// A recording client that leaves the list of live clients when it is destroyed, so that a test never reaches a
// client its owner has already dropped.
class TrackedClient : public gsv::RecordingClient {
public:
    // The list is shared, not borrowed, so a client that outlives the test services can still take
    // itself off it.
    TrackedClient(Loop& loop, std::shared_ptr<std::vector<gsv::RecordingClient*>> live)
        : RecordingClient(loop), live_(std::move(live)) {
        live_->push_back(this);
    }
    // The cast gives std::erase a pointer of the list's own element type. Erasing keeps the others
    // in order, so the list stays oldest first.
    ~TrackedClient() override { std::erase(*live_, static_cast<gsv::RecordingClient*>(this)); }

private:
    std::shared_ptr<std::vector<gsv::RecordingClient*>> live_;
};

// The process id keeps test programs running side by side apart, and the counter keeps worlds
// within one process apart: process 4711 gets names ending in 4711-1, then 4711-2. Only the path
// is made here, not the folder.
std::filesystem::path freshFolder() {
    static std::atomic<int> counter{0};
    return std::filesystem::temp_directory_path() /
           ("orvanta-test-documents-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

}  // namespace

namespace detail {

TestWorld::TestWorld(const TestServiceOptions& options)
    : worldStage(std::make_shared<Stage>(worldLoop, options.width, options.height)), documentsFolder(freshFolder()) {}

// Runs after the Services base is gone, while the loop is still alive. The stage is shared and may
// outlive this object in a test's hands, so its children are let go here.
TestWorld::~TestWorld() {
    worldStage->removeChildren();
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(documentsFolder, ignored);
}

}  // namespace detail

// Exists only during construction: it remembers each double by its own type while ownership passes
// to Services.
struct TestServices::Doubles {
    MemoryStorage* storage = nullptr;
    FakeHttpClient* http = nullptr;
    RecordingDialogs* dialogs = nullptr;
    RecordingTextInputs* textInputs = nullptr;
    RecordingSoundPlayer* sounds = nullptr;
    RecordingPush* push = nullptr;
    RecordingAnalytics* analytics = nullptr;
    RecordingSocialNetwork* social = nullptr;
    RecordingVibration* vibration = nullptr;
    RecordingUrlOpener* urls = nullptr;
    DesktopDeviceInfo* device = nullptr;
    std::shared_ptr<std::vector<gsv::RecordingClient*>> gsvClients =
        std::make_shared<std::vector<gsv::RecordingClient*>>();
    std::shared_ptr<int> gsvMade = std::make_shared<int>(0);

    // Builds the parts and fills the pointers above as a side effect, so they may be read only
    // after this call. The HTTP client and documents come before the picture loaders, which take
    // references to them.
    ServiceParts parts(Loop& loop, const std::filesystem::path& documentsFolder, const TestServiceOptions& options) {
        ServiceParts p;
        p.library = std::make_unique<Library>(options.libraryFolder);
        p.storage = keep(storage, std::make_unique<MemoryStorage>());
        p.documents = std::make_unique<Documents>(documentsFolder);
        // With a client supplied, `http` stays null, and so does the pointer behind fakeHttp().
        if (options.http)
            p.http = options.http(loop);
        else
            p.http = keep(http, std::make_unique<FakeHttpClient>(loop));
        p.pictures = std::make_unique<PictureLoader>(loop, *p.http, *p.documents);
        PictureLoader::Options peers;
        peers.hosts = PictureLoader::HostPolicy::AllowedHostsOnly;
        peers.allowedHosts = options.settings.allPictureHosts();
        p.peerPictures = std::make_unique<PictureLoader>(loop, *p.http, *p.documents, peers);
        p.dialogs = keep(dialogs, std::make_unique<RecordingDialogs>(loop));
        p.textInputs = keep(textInputs, std::make_unique<RecordingTextInputs>());
        p.sounds = keep(sounds, std::make_unique<RecordingSoundPlayer>());
        p.push = keep(push, std::make_unique<RecordingPush>(loop));
        p.analytics = keep(analytics, std::make_unique<RecordingAnalytics>());
        p.social = keep(social, std::make_unique<RecordingSocialNetwork>(loop));
        p.vibration = keep(vibration, std::make_unique<RecordingVibration>());
        p.urls = keep(urls, std::make_unique<RecordingUrlOpener>());
        p.device = keep(device, deviceInfoFromSettings(options.settings));
        // Captures copies of the shared pointers instead of `this`, because the factory outlives
        // this struct.
        p.gsv = [&loop, live = gsvClients, made = gsvMade]() -> std::unique_ptr<gsv::Client> {
            // Only ever goes up: after three clients are made and one is dropped, the count is 3
            // and the live list holds 2.
            ++*made;
            return std::make_unique<TrackedClient>(loop, live);
        };
        return p;
    }

private:
    template <typename T>
    static std::unique_ptr<T> keep(T*& typed, std::unique_ptr<T> part) {
        // The raw pointer is taken before ownership moves on; it stays valid as long as the part's
        // owner keeps it.
        typed = part.get();
        return part;
    }
};

// Delegates so that the Doubles exist before the Services base is initialised from them.
TestServices::TestServices(TestServiceOptions options) : TestServices(options, std::make_unique<Doubles>()) {}

// Bases are initialised before members, TestWorld first: the loop, stage and folder are ready for
// parts(), and parts() has filled the pointers by the time the members copy them.
TestServices::TestServices(TestServiceOptions options, std::unique_ptr<Doubles> d)
    : detail::TestWorld(options),
      Services(worldLoop, *worldStage, options.settings, d->parts(worldLoop, documentsFolder, options)),
      storage_(d->storage),
      http_(d->http),
      dialogs_(d->dialogs),
      textInputs_(d->textInputs),
      sounds_(d->sounds),
      push_(d->push),
      analytics_(d->analytics),
      social_(d->social),
      vibration_(d->vibration),
      urls_(d->urls),
      device_(d->device),
      gsvClients_(d->gsvClients),
      gsvMade_(d->gsvMade) {}

TestServices::~TestServices() = default;

std::unique_ptr<TestServices> makeTestServices(TestServiceOptions options) {
    return std::make_unique<TestServices>(std::move(options));
}

}  // namespace platform
