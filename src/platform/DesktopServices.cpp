// The desktop's services.

#include "platform/DesktopServices.h"

#include <random>

#include "platform/gsv/TransportClient.h"
#include "platform/gsv/WebSocketTransport.h"
#include "platform/native/DesktopAnalytics.h"
#include "platform/native/DesktopPush.h"
#include "platform/native/DesktopSocialNetwork.h"
#include "platform/native/DesktopUrlOpener.h"
#include "platform/native/DesktopVibration.h"
#include "platform/native/DrawnDialogs.h"
#include "platform/native/DrawnTextInputs.h"
#include "platform/native/TextSlot.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/PlainHttpClient.h"
#include "platform/net/SchemeHttpClient.h"
#include "platform/net/Worker.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileStorage.h"
#include "platform/storage/SdlImageDecoder.h"

namespace platform {

namespace {

// The store that keeps the app's own values, the desktop push token among them.
constexpr std::string_view kAppStore = "com.tn.orvanta";

}  // namespace

std::unique_ptr<Services> makeDesktopServices(Loop& loop, Stage& stage, DesktopServiceOptions options) {
    const AppSettings& settings = options.settings;
    const std::filesystem::path data = userDataFolder();
    // Pictures named by prepared clips decode through SDL_image for the whole run.
    static SdlImageDecoder decoder;
    ImageDecoder::install(&decoder);
    ServiceParts p;
    p.library =
        std::make_unique<Library>(options.libraryFolder.empty() ? Library::defaultFolder() : options.libraryFolder);
    p.storage = std::make_unique<FileStorage>(
        loop, options.storeFolder.empty() ? FileStorage::defaultFolder() : options.storeFolder);
    p.documents = std::make_unique<Documents>(settings.documentsFolder.empty() ? Documents::defaultFolder()
                                                                               : settings.documentsFolder);
    // Each client is made by its first request: most runs reach the first frame, or never leave the offline table,
    // without one, and libcurl's (its TLS library's set-up among it) is needed only for an https address.
    p.http = options.http
                 ? std::move(options.http)
                 : std::make_unique<SchemeHttpClient>([&loop] { return std::make_unique<PlainHttpClient>(loop); },
                                                      [&loop] { return std::make_unique<CurlHttpClient>(loop); });
    // One thread decodes the pictures of both loaders, so that a large poster never holds the frames.
    auto decodeWorker = std::make_shared<ThreadWorker>(loop);
    PictureLoader::Options own;
    own.worker = decodeWorker;
    p.pictures = std::make_unique<PictureLoader>(loop, *p.http, *p.documents, own);
    PictureLoader::Options peers;
    peers.worker = decodeWorker;
    peers.hosts = PictureLoader::HostPolicy::AllowedHostsOnly;
    peers.allowedHosts = settings.allPictureHosts();
    p.peerPictures = std::make_unique<PictureLoader>(loop, *p.http, *p.documents, peers);

    p.overlay = std::make_unique<OverlayLayer>(stage);
    auto dialogs = std::make_unique<DrawnDialogs>(stage, p.overlay->dialogs());
    p.dialogKeys = dialogs.get();
    p.dialogs = std::move(dialogs);
    p.textInputs = std::make_unique<DrawnTextInputs>(stage, p.overlay->inputs());
    p.borrowedSounds = options.sounds;

    std::function<std::uint64_t()> random = options.random;
    if (!random) {
        auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
        random = [engine] { return (*engine)(); };
    }
    p.push = std::make_unique<DesktopPush>(loop, TextSlot::inStore(p.storage->open(kAppStore), "desktopPushToken"),
                                           std::move(random));
    // Lines carry loop seconds: this code reads no wall clock.
    p.analytics = std::make_unique<DesktopAnalytics>(
        options.analyticsFile.empty() ? data / "analytics.jsonl" : options.analyticsFile,
        [&loop] { return loop.now(); });
    p.social = std::make_unique<DesktopSocialNetwork>(
        loop, options.socialConfigFile.empty() ? data / "social.json" : options.socialConfigFile,
        settings.socialPictureHost, options.shareFolder);
    p.vibration = std::make_unique<DesktopVibration>();
    p.urls = std::make_unique<DesktopUrlOpener>();
    p.device = deviceInfoFromSettings(settings);
    p.gsv = options.gsv ? std::move(options.gsv) : GsvClientFactory([&loop]() -> std::unique_ptr<gsv::Client> {
        return std::make_unique<gsv::TransportClient>(loop, std::make_unique<gsv::WebSocketTransport>(loop));
    });
    return std::make_unique<Services>(loop, stage, std::move(options.settings), std::move(p));
}

}  // namespace platform
