#pragma once
// Every service of the platform, reached through one object that the app holds and hands to each screen: the
// loop, tweens and stage, the prepared graphics, the settings, storage, documents, HTTP and pictures, dialogs and
// text inputs, sounds, the device services and the game-server client factory.
//
// Two builders fill it: makeDesktopServices (DesktopServices.h) with the real implementations, and
// makeTestServices (TestServices.h) with test doubles on a virtual clock. Services never outlive the loop and the
// stage they were built on.

#include <functional>
#include <memory>

#include "platform/AppSettings.h"
#include "platform/core/Loop.h"
#include "platform/display/Stage.h"
#include "platform/gsv/GsvClient.h"
#include "platform/library/Library.h"
#include "platform/native/Analytics.h"
#include "platform/native/DeviceInfo.h"
#include "platform/native/Dialogs.h"
#include "platform/native/KeyboardRouter.h"
#include "platform/native/OverlayLayer.h"
#include "platform/native/Push.h"
#include "platform/native/SocialNetwork.h"
#include "platform/native/SoundPlayer.h"
#include "platform/native/TextInput.h"
#include "platform/native/UrlOpener.h"
#include "platform/native/Vibration.h"
#include "platform/net/HttpClient.h"
#include "platform/net/PictureLoader.h"
#include "platform/storage/Documents.h"
#include "platform/storage/Storage.h"
#include "platform/tween/Tweener.h"

namespace platform {

// Makes a new game-server client, one per connection.
using GsvClientFactory = std::function<std::unique_ptr<gsv::Client>()>;

// What a builder hands over. Every owning part must be set, except where noted.
struct ServiceParts {
    std::unique_ptr<Library> library;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<Documents> documents;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<PictureLoader> pictures;
    std::unique_ptr<PictureLoader> peerPictures;
    std::unique_ptr<OverlayLayer> overlay;  // may be null where nothing is drawn
    std::unique_ptr<Dialogs> dialogs;
    KeyboardSink* dialogKeys = nullptr;  // the dialogs' keyboard side, when they take keys
    std::unique_ptr<TextInputs> textInputs;
    std::unique_ptr<SoundPlayer> sounds;  // null: `borrowedSounds` plays
    SoundPlayer* borrowedSounds = nullptr;
    std::unique_ptr<PushService> push;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<SocialNetwork> social;
    std::unique_ptr<Vibration> vibration;
    std::unique_ptr<UrlOpener> urls;
    std::unique_ptr<DeviceInfo> device;
    GsvClientFactory gsv;
};

// The device the settings describe: their platform, and their manufacturer text when it agrees with the platform
// (it holds "iOS" exactly on iOS, which is how the game tells the two apart), else one that does.
std::unique_ptr<DesktopDeviceInfo> deviceInfoFromSettings(const AppSettings& settings);

class Services {
public:
    // The loop and the stage must outlive the services. Missing parts are a programming error of the builder.
    Services(Loop& loop, Stage& stage, AppSettings settings, ServiceParts parts);
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    virtual ~Services();

    Loop& loop() const { return loop_; }
    Tweener& tweens() const { return *tweens_; }
    Stage& stage() const { return stage_; }
    Library& library() const { return *library_; }
    const AppSettings& settings() const { return settings_; }

    Storage& storage() const { return *storage_; }
    const Documents& documents() const { return *documents_; }
    HttpClient& http() const { return *http_; }
    // Pictures from the app's own folders and from addresses of the maker's documents.
    PictureLoader& pictures() const { return *pictures_; }
    // Pictures from addresses that other players sent: only the configured picture hosts, no redirects.
    PictureLoader& peerPictures() const { return *peerPictures_; }

    Dialogs& dialogs() const { return *dialogs_; }
    TextInputs& textInputs() const { return *textInputs_; }
    // Where the backend sends typed text and keys first: an open dialog, then the focused text input. It answers
    // false for what neither takes, which then goes to the stage.
    KeyboardSink& keyboard() { return keyboard_; }
    // The layer above all content where dialogs and inputs are drawn; null where nothing is drawn.
    OverlayLayer* overlay() const { return overlay_.get(); }
    SoundPlayer& sounds() const { return *sounds_; }

    PushService& push() const { return *push_; }
    Analytics& analytics() const { return *analytics_; }
    SocialNetwork& social() const { return *social_; }
    Vibration& vibration() const { return *vibration_; }
    UrlOpener& urls() const { return *urls_; }
    DeviceInfo& device() const { return *device_; }

    // A new game-server client; null, with a trace, when the builder gave no factory.
    std::unique_ptr<gsv::Client> makeGsvClient() const;

private:
    // Declared in the order they may depend on each other; destroyed the other way round.
    Loop& loop_;
    Stage& stage_;
    AppSettings settings_;
    std::unique_ptr<Tweener> tweens_;
    std::unique_ptr<Library> library_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<Documents> documents_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<PictureLoader> pictures_;
    std::unique_ptr<PictureLoader> peerPictures_;
    std::unique_ptr<OverlayLayer> overlay_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<TextInputs> textInputs_;
    KeyboardRouter keyboard_;
    std::unique_ptr<SoundPlayer> ownedSounds_;
    SoundPlayer* sounds_ = nullptr;
    std::unique_ptr<PushService> push_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<SocialNetwork> social_;
    std::unique_ptr<Vibration> vibration_;
    std::unique_ptr<UrlOpener> urls_;
    std::unique_ptr<DeviceInfo> device_;
    GsvClientFactory gsv_;
};

}  // namespace platform
