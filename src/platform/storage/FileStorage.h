#pragma once
// Key-value stores kept as one JSON file per store in a folder (by default the user's data folder).
//
// - Store names become file names by percent-encoding every byte outside [A-Za-z0-9._-] (and a leading "."), so a
//   name can never reach outside the folder and two names never share a file.
// - Writes are coalesced: a change schedules one write on the next loop turn; `flush` writes at once, and the
//   destructor writes whatever is still pending, so nothing is lost on a normal exit.
// - Every write is atomic (temp file, fsync, rename, fsync of the folder).
// - A file that cannot be read as a store (cut short by a crash, garbage, another shape, nested deeper than
//   kMaxStoreDepth) opens as an empty store and is moved aside to "<file>.broken-<n>" first; if it cannot be moved
//   aside, the store is never written in this run.
// - Entries of kinds the store does not hold (null, lists, records) are kept in the file as they are, but are not
//   visible through the store.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Loop.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StoreFile.h"

namespace platform {

class FileStorage : public Storage {
public:
    explicit FileStorage(Loop& loop, std::filesystem::path folder = defaultFolder());
    FileStorage(const FileStorage&) = delete;
    FileStorage& operator=(const FileStorage&) = delete;
    ~FileStorage() override;

    // <user data folder>/stores
    static std::filesystem::path defaultFolder();
    const std::filesystem::path& folder() const { return folder_; }

    KeyValueStore& open(std::string_view storeName) override;
    bool flushAll() override;

    // The file that holds the store of that name.
    std::filesystem::path fileOf(std::string_view storeName) const;
    // The file name for a store name (see above).
    static std::string fileNameOf(std::string_view storeName);

private:
    class FileStore;

    Loop& loop_;
    std::filesystem::path folder_;
    std::map<std::string, std::unique_ptr<FileStore>, std::less<>> stores_;
};

}  // namespace platform
