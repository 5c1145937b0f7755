#pragma once
// The documents folder: files the app keeps for the player (its pictures, "com.orvanta.images/avatar.jpg").
//
// Every path is relative to the folder and is checked by `safeRelativePath`: absolute paths and ".." are refused, so
// nothing outside the folder is read or written. Writes are atomic. The picture loader reads these files from
// addresses of the form "documents:<relative path>" (see `address`).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/storage/AtomicFile.h"

namespace platform {

class Documents {
public:
    static constexpr std::string_view kAddressPrefix = "documents:";

    explicit Documents(std::filesystem::path folder = defaultFolder());

    // <user data folder>/documents
    static std::filesystem::path defaultFolder();
    const std::filesystem::path& folder() const { return folder_; }

    FileBytes read(std::string_view relative) const;
    IoStatus write(std::string_view relative, std::span<const std::uint8_t> bytes) const;
    bool exists(std::string_view relative) const;
    // Removing a file that is not there succeeds.
    IoStatus remove(std::string_view relative) const;

    // The full path of a relative path, or empty when it is refused (with the reason in `why`).
    std::optional<std::filesystem::path> resolve(std::string_view relative, std::string* why = nullptr) const;
    // The picture-loader address of a documents file.
    static std::string address(std::string_view relative) {
        return std::string(kAddressPrefix) + std::string(relative);
    }

private:
    std::filesystem::path folder_;
};

}  // namespace platform
