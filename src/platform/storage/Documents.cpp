/*
 * Turns relative document names into paths under one folder and does the file work there. Every
 * operation goes through `resolve` first, so a refused path never reaches the disk; the refusal
 * comes back as an error text, or as false from `exists`. The object holds only the folder, and
 * nothing is cached between calls.
 */
#include "platform/storage/Documents.h"

#include "platform/storage/DataFolder.h"
#include "platform/storage/RelativePath.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kMaxDocumentBytes = std::size_t(64) << 20;
}

Documents::Documents(fs::path folder) : folder_(std::move(folder)) {}

fs::path Documents::defaultFolder() {
    return userDataFolder() / "documents";
}

std::optional<fs::path> Documents::resolve(std::string_view relative, std::string* why) const {
    auto safe = safeRelativePath(relative, why);
    if (!safe) return std::nullopt;
    // The checked path is never absolute; joining an absolute one would replace `folder_` instead
    // of extending it.
    return folder_ / *safe;
}

FileBytes Documents::read(std::string_view relative) const {
    std::string why;
    auto file = resolve(relative, &why);
    if (!file) return FileBytes{{}, "refused \"" + std::string(relative) + "\": " + why};
    return readWholeFile(*file, kMaxDocumentBytes);
}

IoStatus Documents::write(std::string_view relative, std::span<const std::uint8_t> bytes) const {
    std::string why;
    auto file = resolve(relative, &why);
    if (!file) return IoStatus::failure("refused \"" + std::string(relative) + "\": " + why);
    return writeFileAtomically(*file, bytes);
}

bool Documents::exists(std::string_view relative) const {
    auto file = resolve(relative);
    if (!file) return false;
    std::error_code ec;
    return fs::is_regular_file(*file, ec);
}

IoStatus Documents::remove(std::string_view relative) const {
    std::string why;
    auto file = resolve(relative, &why);
    if (!file) return IoStatus::failure("refused \"" + std::string(relative) + "\": " + why);
    std::error_code ec;
    // `fs::remove` would delete an empty folder, so folders are turned away first. Links are not
    // followed: a link to a folder is removed as a link.
    if (fs::is_directory(fs::symlink_status(*file, ec)))
        return IoStatus::failure(std::string(1, '"').append(relative).append("\" is a folder"));
    fs::remove(*file, ec);
    if (ec) return IoStatus::failure("cannot remove " + file->string() + ": " + ec.message());
    return IoStatus::success();
}

}  // namespace platform
