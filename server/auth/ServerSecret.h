#pragma once
// The server secret: 32 random bytes in <data>/secret, readable by the owner only. Made at the first start; every
// later start, and the web services, read the same file, so tokens stay valid across restarts.

#include <filesystem>
#include <optional>
#include <string>

namespace server::auth {

inline constexpr std::size_t kSecretBytes = 32;

// Reads the secret, making it first when the file is missing. Empty on failure, with the reason in `error`: a file
// of the wrong size or open to others is refused rather than used.
std::optional<std::string> loadOrCreateSecret(const std::filesystem::path& file, std::string& error);

}  // namespace server::auth
