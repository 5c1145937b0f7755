// The services object: takes the builder's parts and checks that none is missing.

#include "platform/Services.h"

#include <cstdlib>

#include "platform/core/Trace.h"
#include "platform/native/RecordingSoundPlayer.h"

namespace platform {

namespace {

template <typename T>
std::unique_ptr<T> required(std::unique_ptr<T> part, const char* name) {
    if (!part) {
        // A builder that forgets a part is a bug of this program, not bad input: stop at once and say which.
        debugTrace("services", std::string("the builder gave no ") + name);
        std::abort();
    }
    return part;
}

}  // namespace

std::unique_ptr<DesktopDeviceInfo> deviceInfoFromSettings(const AppSettings& settings) {
    const DevicePlatform platform = platformFromSetting(settings.platform);
    const bool saysIos = settings.deviceManufacturer.find("iOS") != std::string::npos;
    if (saysIos == (platform == DevicePlatform::Ios)) {
        return std::make_unique<DesktopDeviceInfo>(platform, settings.deviceManufacturer);
    }
    debugTrace("services", "the manufacturer text \"" + settings.deviceManufacturer +
                               "\" does not match the platform \"" + settings.platform + "\"; a matching one is used");
    return std::make_unique<DesktopDeviceInfo>(platform);
}

Services::Services(Loop& loop, Stage& stage, AppSettings settings, ServiceParts parts)
    : loop_(loop),
      stage_(stage),
      settings_(std::move(settings)),
      tweens_(std::make_unique<Tweener>(loop)),
      library_(required(std::move(parts.library), "library")),
      storage_(required(std::move(parts.storage), "storage")),
      documents_(required(std::move(parts.documents), "documents")),
      http_(required(std::move(parts.http), "HTTP client")),
      pictures_(required(std::move(parts.pictures), "picture loader")),
      peerPictures_(required(std::move(parts.peerPictures), "peer picture loader")),
      overlay_(std::move(parts.overlay)),
      dialogs_(required(std::move(parts.dialogs), "dialogs")),
      textInputs_(required(std::move(parts.textInputs), "text inputs")),
      ownedSounds_(std::move(parts.sounds)),
      push_(required(std::move(parts.push), "push service")),
      analytics_(required(std::move(parts.analytics), "analytics")),
      social_(required(std::move(parts.social), "social network")),
      vibration_(required(std::move(parts.vibration), "vibration")),
      urls_(required(std::move(parts.urls), "URL opener")),
      device_(required(std::move(parts.device), "device information")),
      gsv_(std::move(parts.gsv)) {
    if (!ownedSounds_ && !parts.borrowedSounds) {
        debugTrace("services", "no sound player given; sounds are silent");
        ownedSounds_ = std::make_unique<RecordingSoundPlayer>();
    }
    sounds_ = ownedSounds_ ? ownedSounds_.get() : parts.borrowedSounds;
    // An open dialog takes the keys first; what it leaves goes to the focused field.
    if (parts.dialogKeys) keyboard_.add(*parts.dialogKeys);
    keyboard_.add(*textInputs_);
}

Services::~Services() {
    // Whatever a screen still has running on the tweener must not outlive what it tweens.
    tweens_->killAll();
}

std::unique_ptr<gsv::Client> Services::makeGsvClient() const {
    if (!gsv_) {
        debugTrace("services", "no game-server client factory was given");
        return nullptr;
    }
    return gsv_();
}

}  // namespace platform
