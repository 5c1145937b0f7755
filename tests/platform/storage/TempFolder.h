/*
 * Gives a test its own uniquely named directory under googletest's temporary directory and deletes
 * the whole tree when the object is destroyed. The free functions write, read and list files in
 * such a tree, so tests can prepare input and compare what was left on disk.
 */
#pragma once
// A fresh folder for one test, removed with everything in it when the test ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_storage {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "orvanta-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern must be writable and holds the real name
        // afterwards.
        char* made = mkdtemp(pattern.data());
        if (!made) ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload reports file errors without throwing from a destructor.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened reads as an empty string.
inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// Every file and folder under `root`, relative to it, sorted.
inline std::vector<std::string> listTree(const std::filesystem::path& root) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        out.push_back(std::filesystem::relative(entry.path(), root).string());
    // Directory iteration has no specified order.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace testing_storage
