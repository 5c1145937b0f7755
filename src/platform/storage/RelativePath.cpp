/*
 * Checks a path by its text alone, name by name, and gives it back unchanged as a filesystem path
 * or refuses it with a reason.
 */
#include "platform/storage/RelativePath.h"

namespace platform {

std::optional<std::filesystem::path> safeRelativePath(std::string_view relative, std::string* why) {
    auto refuse = [&](std::string reason) -> std::optional<std::filesystem::path> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (relative.empty()) return refuse("the path is empty");
    if (relative.front() == '/') return refuse("the path is absolute");
    if (relative.find('\\') != relative.npos) return refuse("the path holds a backslash");
    if (relative.find('\0') != relative.npos) return refuse("the path holds a NUL character");
    std::size_t start = 0;
    // `<=` lets a trailing slash be seen: for "a/" the second round starts at 2, the size, finds
    // an empty name and refuses it. For "a/b" `start` ends at 4 and the loop stops.
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == relative.npos) end = relative.size();
        const std::string_view name = relative.substr(start, end - start);
        if (name.empty()) return refuse("the path has an empty name");
        // Whole names are compared, so "a..b" passes.
        if (name == "." || name == "..") return refuse("the path names \"" + std::string(name) + "\"");
        start = end + 1;
    }
    return std::filesystem::path(relative);
}

}  // namespace platform
