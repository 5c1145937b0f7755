#pragma once
// The text of a store file, read and written without touching the disk:
//   {"orvantaStore": 1, "name": "com.tn.orvanta", "values": {"lang": 2, "playerFbName": "El-Saher"}}
// Reading goes through the bounded JSON parse; a text that is not a store answers the reason.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/storage/KeyValueStore.h"

namespace platform {

// What a store file holds: the values a store shows, and the entries of other kinds, kept as they were read.
struct StoreFile {
    std::map<std::string, KeyValueStore::Value, std::less<>> values;
    nlohmann::json foreign = nlohmann::json::object();
};

// A store file larger than this is not read.
inline constexpr std::size_t kMaxStoreFileBytes = std::size_t(16) << 20;
// JSON levels a store file may nest: the document, "values", and a few for entries of other kinds.
inline constexpr std::size_t kMaxStoreDepth = 16;

// Reads the text of a store file; empty, with the reason in `why`, when it is not one.
std::optional<StoreFile> parseStoreFile(std::string_view text, std::string& why);
// The text of the store file for `content`: one entry a line, each as compact as its value allows, so that the
// file never grows beyond what the values need.
std::string storeFileText(std::string_view storeName, const StoreFile& content);

}  // namespace platform
