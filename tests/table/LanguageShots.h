#pragma once
// The screen shapes and languages that the table's pictures are taken at.

#include <gtest/gtest.h>

#include <string>

namespace tabletest {

struct LanguageShot {
    int w, h;
    int lang;  // 1 English, 2 Arabic
    const char* name;
};

inline const auto kLanguageShots =
    ::testing::Values(LanguageShot{1920, 1080, 1, "landscape-en"}, LanguageShot{1920, 1080, 2, "landscape-ar"},
                      LanguageShot{1080, 1920, 1, "portrait-en"}, LanguageShot{1080, 1920, 2, "portrait-ar"});

// A test name from the shot's file name.
inline std::string languageShotName(const ::testing::TestParamInfo<LanguageShot>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

}  // namespace tabletest
