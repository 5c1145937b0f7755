#pragma once
// What the app may know of the device: the manufacturer's text and the platform it reports to the web services.

#include <string>
#include <string_view>

namespace platform {

enum class DevicePlatform { Android, Ios };

// "android" or "ios".
std::string_view platformName(DevicePlatform platform);
// Reads a setting: "android" or "ios", in any letter case; anything else is Android, with a debug trace.
DevicePlatform platformFromSetting(std::string_view text);

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    virtual std::string manufacturer() const = 0;
    virtual DevicePlatform platform() const = 0;
};

// The desktop (and tests) report the platform the settings name, with a manufacturer text to match: one that
// contains "iOS" on that platform and not otherwise.
class DesktopDeviceInfo : public DeviceInfo {
public:
    explicit DesktopDeviceInfo(DevicePlatform platform = DevicePlatform::Android);
    DesktopDeviceInfo(DevicePlatform platform, std::string manufacturer);

    std::string manufacturer() const override { return manufacturer_; }
    DevicePlatform platform() const override { return platform_; }

private:
    DevicePlatform platform_;
    std::string manufacturer_;
};

}  // namespace platform
