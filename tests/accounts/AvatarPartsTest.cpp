// The shipped avatar parts: avatar.xml gives the editor's table of counts, every picture it names exists, decodes
// and has its size, the layers stay clear outside their part, no two pictures of a part are alike, and the tool
// that drew them draws the same pixels again.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PictureScreens.h"
#include "accounts/Avatar.h"
#include "avatar-parts/AvatarPartsArt.h"
#include "platform/net/PictureLoader.h"
#include "platform/net/Xml.h"

namespace {

namespace fs = std::filesystem;
using accountstest::decode;
using accountstest::readBytes;

const fs::path& assets() {
    static const fs::path folder = platform::PictureLoader::defaultAssetsFolder();
    return folder;
}

struct Expected {
    const char* part;
    int gender0;
    int gender1;
};
constexpr Expected kTable[] = {{"mouth", 37, 42},  {"accesories", 13, 7},  {"hair", 10, 11}, {"eyes", 15, 15},
                               {"clothes", 12, 9}, {"background", 31, 31}, {"skin", 4, 4}};

const char* genderName(int g) {
    return g == 0 ? "0" : "1";
}

TEST(AvatarParts, TheShippedDocumentGivesTheTableOfCounts) {
    const platform::XmlParsed parsed = platform::loadXmlFile(assets() / "avatarAssets/avatar.xml");
    ASSERT_TRUE(parsed) << parsed.error;
    std::string why;
    const auto counts = accounts::readAvatarCounts(*parsed.document, &why);
    ASSERT_TRUE(counts) << why;
    for (const Expected& row : kTable) {
        EXPECT_EQ(counts->count("0", row.part), row.gender0) << row.part;
        EXPECT_EQ(counts->count("1", row.part), row.gender1) << row.part;
        EXPECT_EQ(avatarparts::partCount(0, row.part), row.gender0) << "the tool draws what the document names";
        EXPECT_EQ(avatarparts::partCount(1, row.part), row.gender1);
    }
}

// Every layer and thumbnail of both genders, decoded once for the checks below.
class ShippedParts : public testing::Test {
protected:
    struct Pictures {
        std::vector<std::shared_ptr<platform::BitmapData>> layers, thumbs;
    };
    static void SetUpTestSuite() {
        for (int g = 0; g < 2; ++g)
            for (const std::string_view part : accounts::kAvatarSections)
                for (int n = 0; n < avatarparts::partCount(g, part); ++n) {
                    Pictures& p = pictures()[{g, std::string(part)}];
                    p.layers.push_back(decode(readBytes(assets() / accounts::avatarLayerPath(genderName(g), part, n))));
                    p.thumbs.push_back(decode(readBytes(assets() / accounts::avatarThumbPath(genderName(g), part, n))));
                }
    }
    static std::map<std::pair<int, std::string>, Pictures>& pictures() {
        static std::map<std::pair<int, std::string>, Pictures> all;
        return all;
    }
};

TEST_F(ShippedParts, EveryNamedPictureExistsDecodesAndHasItsSize) {
    int layers = 0;
    for (const auto& [key, p] : pictures()) {
        for (std::size_t n = 0; n < p.layers.size(); ++n) {
            ASSERT_TRUE(p.layers[n]) << accounts::avatarLayerPath(genderName(key.first), key.second, int(n));
            ASSERT_TRUE(p.thumbs[n]) << accounts::avatarThumbPath(genderName(key.first), key.second, int(n));
            EXPECT_EQ(p.layers[n]->width(), 400);
            EXPECT_EQ(p.layers[n]->height(), 400);
            EXPECT_EQ(p.thumbs[n]->width(), 240);
            EXPECT_EQ(p.thumbs[n]->height(), 240);
            ++layers;
        }
    }
    EXPECT_EQ(layers, 241);
}

TEST_F(ShippedParts, LayersAreClearOutsideTheirPartAndBackgroundsCoverAll) {
    for (const auto& [key, p] : pictures()) {
        const platform::Rect region = avatarparts::partRegion(key.second);
        for (std::size_t n = 0; n < p.layers.size(); ++n) {
            const platform::BitmapData& layer = *p.layers[n];
            int outside = 0, inside = 0, clear = 0;
            for (int y = 0; y < 400; ++y)
                for (int x = 0; x < 400; ++x) {
                    const std::uint32_t alpha = layer.getPixel32(x, y) >> 24;
                    if (alpha == 0) ++clear;
                    if (alpha != 0 && !region.contains({x + 0.5, y + 0.5})) ++outside;
                    if (alpha != 0) ++inside;
                }
            const std::string name = key.second + " " + std::to_string(key.first) + "/" + std::to_string(n);
            EXPECT_EQ(outside, 0) << name;
            if (key.second == "background")
                EXPECT_EQ(clear, 0) << name << " covers the whole picture";
            else if (key.second == "accesories" && n == 0)
                EXPECT_EQ(inside, 0) << "accessory 0 is none";
            else
                EXPECT_GT(inside, 200) << name << " draws something";
        }
    }
}

TEST_F(ShippedParts, NoTwoPicturesOfAPartAreAlike) {
    for (const auto& [key, p] : pictures()) {
        std::set<std::vector<std::uint32_t>> layers, thumbs;
        for (std::size_t n = 0; n < p.layers.size(); ++n) {
            layers.insert(p.layers[n]->pixels());
            thumbs.insert(p.thumbs[n]->pixels());
        }
        EXPECT_EQ(layers.size(), p.layers.size()) << key.second << " of gender " << key.first;
        EXPECT_EQ(thumbs.size(), p.thumbs.size()) << key.second << " thumbnails of gender " << key.first;
    }
}

TEST_F(ShippedParts, TheToolDrawsTheSamePixelsAgain) {
    const fs::path folder = fs::temp_directory_path() / ("orvanta-avatar-parts-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The first and the last picture of every part, written as the tool writes them, then read back.
    for (int g = 0; g < 2; ++g)
        for (const std::string_view part : accounts::kAvatarSections) {
            const int last = avatarparts::partCount(g, part) - 1;
            for (const int n : {0, last}) {
                const fs::path layerFile = folder / "layer.png";
                const fs::path thumbFile = folder / "thumb.png";
                ASSERT_TRUE(platform::savePng(*avatarparts::layerPicture(g, part, n), layerFile));
                ASSERT_TRUE(platform::savePng(*avatarparts::thumbPicture(g, part, n), thumbFile));
                const Pictures& shipped = pictures()[{g, std::string(part)}];
                const std::string name = std::string(part) + " " + std::to_string(g) + "/" + std::to_string(n);
                EXPECT_EQ(decode(readBytes(layerFile))->pixels(), shipped.layers[std::size_t(n)]->pixels()) << name;
                EXPECT_EQ(decode(readBytes(thumbFile))->pixels(), shipped.thumbs[std::size_t(n)]->pixels()) << name;
            }
        }
    fs::remove_all(folder);
}

}  // namespace
