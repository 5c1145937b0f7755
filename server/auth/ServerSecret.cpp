/*
 * Loads the server key from its file, or creates that file when there is none. loadOrCreateSecret
 * chooses between the two, and readSecret does the reading, both for a file found at once and for
 * one that appeared during creation. Either reports failure as an empty optional with the reason
 * in error.
 */
#include "server/auth/ServerSecret.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace server::auth {

namespace {
std::optional<std::string> readSecret(const std::filesystem::path& file, std::string& error) {
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = "cannot read " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    std::string out;
    // fstat asks about the open descriptor, so the checks hold for the very file that is read
    // next.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = file.string() + " is not a regular file";
    } else if ((st.st_mode & 077) != 0) {
        // The mask 077 covers the group and other bits: 0640 leaves 040 and is refused, 0600
        // leaves 0.
        error = file.string() + " is open to others (mode must be 0600)";
    } else {
        // One byte of extra room exposes a longer file, which then reads as 33 bytes instead of
        // 32.
        std::array<char, kSecretBytes + 1> buf{};
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n != static_cast<ssize_t>(kSecretBytes)) {
            error = file.string() + " does not hold " + std::to_string(kSecretBytes) + " bytes";
        } else {
            out.assign(buf.data(), kSecretBytes);
        }
    }
    ::close(fd);
    if (out.empty()) return std::nullopt;
    return out;
}
}  // namespace

std::optional<std::string> loadOrCreateSecret(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) return readSecret(file, error);
    std::filesystem::create_directories(file.parent_path(), ec);
    std::array<unsigned char, kSecretBytes> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        error = "no random bytes for the server secret";
        return std::nullopt;
    }
    // O_EXCL: two servers starting at once never both write; the loser reads the winner's file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return readSecret(file, error);
        error = "cannot create " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (n != static_cast<ssize_t>(bytes.size()) || !synced) {
        error = "cannot write " + file.string();
        // A short file left behind would be found at the next start and refused for its size.
        std::filesystem::remove(file, ec);
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace server::auth
