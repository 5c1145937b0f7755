#pragma once
// Whole-file reads and atomic whole-file writes, for everything the app persists (stores, documents, pictures).
//
// A write goes to a temporary file beside the target, is synced to the disk, renamed over the target and the folder
// is synced, so that after a crash the target holds either the old content or the new one, never a mix.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The outcome of a file operation: empty `error` means success.
struct IoStatus {
    std::string error;

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
    static IoStatus success() { return {}; }
    static IoStatus failure(std::string why) { return IoStatus{why.empty() ? std::string("failed") : std::move(why)}; }
};

struct FileBytes {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty when `bytes` holds the file

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

// Reads a regular file whole; refuses files larger than `maxBytes`.
FileBytes readWholeFile(const std::filesystem::path& file, std::size_t maxBytes = std::size_t(64) << 20);

// Replaces `file` with `bytes` atomically, creating missing parent folders. The temporary file is
// "<file>.tmp"; a stale one left by a crash is simply replaced, and anything else found there (a folder, a link) is
// moved aside to "<file>.tmp.broken-<n>" first.
IoStatus writeFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
IoStatus writeFileAtomically(const std::filesystem::path& file, std::string_view text);

// Writes `bytes` to `file` in place (created or truncated): for targets that must not be replaced, such as a device
// or a pipe the user named. Every byte reaches the file, or the answer says why not: a short write, a full device
// or a failed close is an error, never a silent success.
IoStatus writeFileInPlace(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

}  // namespace platform
