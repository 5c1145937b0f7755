/*
 * Keeps each open store in memory and mirrors it to its own JSON file. Opening a store reads its
 * file once; later reads are answered from memory, and changes reach the file through `changed`,
 * `scheduleWrite` and `flush`. A change sets `dirty_` and only a successful write clears it, so a
 * failed write is tried again at the next change or flush. An unreadable file is renamed before
 * anything is written in its place.
 */
#include "platform/storage/FileStorage.h"

// Index
// [SECTION] File names
// [SECTION] The file-backed store
// [SECTION] FileStorage

#include <cstdint>
#include <cstdio>

#include "platform/core/Signal.h"
#include "platform/core/Trace.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/MemoryStorage.h"

namespace platform {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Long names are shortened and made unique by a hash, so that a file name stays well under the usual 255 bytes.
constexpr std::size_t kMaxEncodedName = 180;

void trace(std::string_view store, std::string_view message) {
    debugTrace("storage", "store \"" + std::string(store) + "\": " + std::string(message));
}

// [SECTION] File names

bool keptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// The result becomes part of file names, so it must stay the same across runs and builds; another
// hash would make stores with long names look for different files and open empty.
std::uint64_t fnv1a(std::string_view s) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

// [SECTION] The file-backed store

class FileStorage::FileStore : public MemoryStore {
public:
    FileStore(std::string name, fs::path file, Loop& loop)
        : MemoryStore(std::move(name)), file_(std::move(file)), loop_(loop) {
        load();
    }

    ~FileStore() override { flush(); }

    void set(std::string_view key, Value value) override {
        if (foreign_.erase(std::string(key)) > 0) changed();
        MemoryStore::set(key, std::move(value));
    }

    bool remove(std::string_view key) override {
        const bool foreign = foreign_.erase(std::string(key)) > 0;
        const bool removed = MemoryStore::remove(key);
        // `MemoryStore::remove` has already called `changed` when it removed something; this
        // covers a key held only in `foreign_`.
        if (foreign && !removed) changed();
        return removed || foreign;
    }

    bool flush() override {
        // Nothing to write counts as success unless the store is blocked: then the file on the
        // disk is still the unreadable one.
        if (!dirty_) return !blocked_;
        if (blocked_) {
            trace(name(), "not written: its unreadable file " + file_.string() + " could not be moved aside");
            return false;
        }
        StoreFile content;
        content.values = this->values();
        content.foreign = foreign_;
        const std::string text = storeFileText(name(), content);
        if (IoStatus written = writeFileAtomically(file_, text); !written) {
            trace(name(), "cannot be written, kept in memory: " + written.error);
            return false;
        }
        dirty_ = false;
        return true;
    }

protected:
    void changed() override {
        dirty_ = true;
        scheduleWrite();
    }

private:
    void scheduleWrite() {
        // Ten changes in one turn lead to one write, because a pending call is reused. Asking the
        // loop as well as the flag lets a call that is no longer pending be replaced.
        if (writeScheduled_ && loop_.pending(writeCall_)) return;
        writeScheduled_ = true;
        writeCall_ = loop_.callLater(lifetime_.token(), 0, [this] {
            writeScheduled_ = false;
            flush();
        });
    }

    void load() {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(file_, ec);
        if (ec || status.type() == fs::file_type::not_found) return;  // a store never written yet
        FileBytes read = readWholeFile(file_, kMaxStoreFileBytes);
        std::string why;
        if (read) {
            const std::string_view text(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size());
            if (auto loaded = parseStoreFile(text, why)) {
                // Does not call `changed`, so merely opening a store causes no write.
                replaceValues(std::move(loaded->values));
                foreign_ = std::move(loaded->foreign);
                return;
            }
        } else {
            why = read.error;
        }
        moveAside(why);
    }

    // The broken file is kept for whoever wants to look at it; the store starts empty and its next write makes a
    // whole file again.
    void moveAside(const std::string& why) {
        for (int n = 1; n < 10000; ++n) {
            fs::path aside = file_;
            aside += ".broken-" + std::to_string(n);
            std::error_code ec;
            // A rename would overwrite an existing file, so earlier broken copies are stepped
            // over: with ".broken-1" present the file becomes ".broken-2".
            if (fs::exists(fs::symlink_status(aside, ec))) continue;
            fs::rename(file_, aside, ec);
            if (ec) break;
            trace(name(),
                  "unreadable (" + why + "); moved aside to " + aside.filename().string() + " and opened empty");
            // Marked dirty although empty: the file is gone from its place, and the scheduled
            // write puts a valid one there.
            dirty_ = true;
            scheduleWrite();
            return;
        }
        blocked_ = true;
        trace(name(), "unreadable (" + why + ") and cannot be moved aside; opened empty and will not be written");
    }

    fs::path file_;
    Loop& loop_;
    json foreign_ = json::object();
    bool dirty_ = false;
    bool blocked_ = false;
    bool writeScheduled_ = false;
    CallId writeCall_ = 0;
    Lifetime lifetime_;
};

// [SECTION] FileStorage

FileStorage::FileStorage(Loop& loop, fs::path folder) : loop_(loop), folder_(std::move(folder)) {}

FileStorage::~FileStorage() {
    flushAll();
}

fs::path FileStorage::defaultFolder() {
    return userDataFolder() / "stores";
}

// For example, "a/b" becomes "a%2Fb.json" and ".x" becomes "%2Ex.json".
std::string FileStorage::fileNameOf(std::string_view storeName) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    if (storeName.empty()) {
        // A lone "%" never comes out of the encoding of a non-empty name.
        encoded = "%";
    }
    for (std::size_t i = 0; i < storeName.size(); ++i) {
        // Unsigned, because a byte above 127 could otherwise give a negative index into `kHex`;
        // 0xC3 becomes "%C3".
        const auto c = static_cast<unsigned char>(storeName[i]);
        // A leading dot would hide the file, and "." or ".." would name a folder.
        if (keptAsIs(c) && !(i == 0 && c == '.')) {
            encoded.push_back(static_cast<char>(c));
        } else {
            encoded.push_back('%');
            encoded.push_back(kHex[c >> 4]);
            encoded.push_back(kHex[c & 15]);
        }
    }
    if (encoded.size() > kMaxEncodedName) {
        // "~" is always encoded, so a shortened name cannot equal the encoding of another name.
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(storeName)));
        // 180 + 1 + 16 characters plus ".json" make 202 bytes. The cut may fall inside a "%XX"
        // group, so the hash is taken over the raw name and not over the shortened one.
        encoded = encoded.substr(0, kMaxEncodedName) + "~" + hash;
    }
    return encoded + ".json";
}

fs::path FileStorage::fileOf(std::string_view storeName) const {
    return folder_ / fileNameOf(storeName);
}

KeyValueStore& FileStorage::open(std::string_view storeName) {
    auto it = stores_.find(storeName);
    if (it == stores_.end()) {
        auto store = std::make_unique<FileStore>(std::string(storeName), fileOf(storeName), loop_);
        // The map owns the stores through pointers and never drops one, so the returned reference
        // stays valid as long as the `FileStorage` lives.
        it = stores_.emplace(std::string(storeName), std::move(store)).first;
    }
    return *it->second;
}

bool FileStorage::flushAll() {
    bool all = true;
    // `flush` stands before `all` so that one failed store does not keep the rest from being
    // written.
    for (auto& [name, store] : stores_) all = store->flush() && all;
    return all;
}

}  // namespace platform
