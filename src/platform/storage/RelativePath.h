#pragma once
// Checks a path that names a file inside one of the app's folders (documents, packaged assets), so that no path from
// a caller, a document or a peer can reach outside that folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A safe relative path is one or more names separated by "/": not absolute, no empty name, no "." or "..", no
// backslash and no NUL. Answers it as a path, or empty with the reason in `why`.
std::optional<std::filesystem::path> safeRelativePath(std::string_view relative, std::string* why = nullptr);

}  // namespace platform
