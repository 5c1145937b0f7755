/*
 * Converts between the platform enum and its text, and gives the desktop a manufacturer text that
 * follows from the platform unless the caller passes one.
 */
#include "platform/native/DeviceInfo.h"

#include <utility>

#include "platform/core/Text.h"
#include "platform/core/Trace.h"

namespace platform {

std::string_view platformName(DevicePlatform platform) {
    return platform == DevicePlatform::Ios ? "ios" : "android";
}

DevicePlatform platformFromSetting(std::string_view text) {
    const std::string lower = asciiLowercase(text);
    if (lower == "ios") return DevicePlatform::Ios;
    // An empty setting also ends here, so it is traced and read as Android; the trace quotes the
    // text in its original case.
    if (lower != "android") debugTrace("device", "unknown platform setting \"" + std::string(text) + "\"; android");
    return DevicePlatform::Android;
}

DesktopDeviceInfo::DesktopDeviceInfo(DevicePlatform platform)
    : DesktopDeviceInfo(platform, platform == DevicePlatform::Ios ? "Desktop iOS" : "Desktop Android") {}

DesktopDeviceInfo::DesktopDeviceInfo(DevicePlatform platform, std::string manufacturer)
    : platform_(platform), manufacturer_(std::move(manufacturer)) {}

}  // namespace platform
