// The shipped avatar parts: avatar.xml gives the editor's table of counts, every picture it names exists, decodes
// and has its size, the layers stay clear outside their part, no two pictures of a part are alike, and the tool
// that drew them draws the same pixels again.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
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

// The folder is looked up on the first call and kept in a static, so later calls hand out the same
// path.
const fs::path& assets() {
    static const fs::path folder = platform::PictureLoader::defaultAssetsFolder();
    return folder;
}

// gender0 and gender1 are how many pictures the part has for the genders that the document calls
// "0" and "1".
struct Expected {
    const char* part;
    int gender0;
    int gender1;
};
// The gender0 column adds up to 122 and the gender1 column to 119, together the 241 layers counted
// further down. A part that gains or loses a picture needs both its row and that total changed.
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
        // The document and the tool are held to the same row, so a picture added to one alone
        // fails here. The other tests take their loop bounds from partCount and rely on this
        // agreement.
        EXPECT_EQ(avatarparts::partCount(0, row.part), row.gender0) << "the tool draws what the document names";
        EXPECT_EQ(avatarparts::partCount(1, row.part), row.gender1);
    }
}

// Every layer and thumbnail of both genders, each kind decoded once when a check first asks for it.
class ShippedParts : public testing::Test {
protected:
    // The place in each vector is the picture's number, so layers[n] and thumbs[n] belong
    // together.
    struct Pictures {
        std::vector<std::shared_ptr<platform::BitmapData>> layers, thumbs;
    };
    enum Kind { Layers = 1, Thumbs = 2 };
    // The static map is shared by the tests of one process, which saves decoding the pictures
    // again. A caller must ask for each kind it reads: after pictures(Layers) alone the thumbs may
    // still be empty.
    static std::map<std::pair<int, std::string>, Pictures>& pictures(int kinds = Layers | Thumbs) {
        static std::map<std::pair<int, std::string>, Pictures> all;
        static int loaded = 0;
        for (const Kind kind : {Layers, Thumbs}) {
            // Skips a kind that is not asked for or is already there. If pictures(Layers) runs
            // first, loaded is 1; a later pictures() passes over the layers, decodes the
            // thumbnails and leaves loaded at 3.
            if (!(kinds & kind) || (loaded & kind)) continue;
            loaded |= kind;
            for (int g = 0; g < 2; ++g)
                for (const std::string_view part : accounts::kAvatarSections)
                    for (int n = 0; n < avatarparts::partCount(g, part); ++n) {
                        Pictures& p = all[{g, std::string(part)}];
                        const std::string path = kind == Layers ? accounts::avatarLayerPath(genderName(g), part, n)
                                                                : accounts::avatarThumbPath(genderName(g), part, n);
                        (kind == Layers ? p.layers : p.thumbs).push_back(decode(readBytes(assets() / path)));
                    }
        }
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
    // 122 + 119 from the table. Without this total, counts that came back as zero would leave the
    // loops empty and the test would still pass.
    EXPECT_EQ(layers, 241);
}

TEST_F(ShippedParts, LayersAreClearOutsideTheirPartAndBackgroundsCoverAll) {
    for (const auto& [key, p] : pictures(Layers)) {
        const platform::Rect region = avatarparts::partRegion(key.second);
        for (std::size_t n = 0; n < p.layers.size(); ++n) {
            const std::vector<std::uint32_t>& pixels = p.layers[n]->pixels();
            int outside = 0, inside = 0, clear = 0;
            for (int y = 0; y < 400; ++y)
                for (int x = 0; x < 400; ++x) {
                    // Pixels lie row by row, 400 to a row, so x = 3, y = 2 is index 803. The top
                    // eight bits are the alpha, and even an edge pixel with alpha 1 counts as
                    // drawn.
                    const std::uint32_t alpha = pixels[std::size_t(y) * 400 + std::size_t(x)] >> 24;
                    if (alpha == 0) {
                        ++clear;
                        continue;
                    }
                    ++inside;
                    // The middle of the pixel is tested, not its corner, so a pixel on the
                    // region's edge counts by where its centre lies.
                    if (!region.contains({x + 0.5, y + 0.5})) ++outside;
                }
            const std::string name = key.second + " " + std::to_string(key.first) + "/" + std::to_string(n);
            EXPECT_EQ(outside, 0) << name;
            // A background may have no clear pixel and accessory 0 no drawn one. The others need
            // at least 201 drawn pixels of the 160000, so a blank file cannot pass for a part.
            if (key.second == "background")
                EXPECT_EQ(clear, 0) << name << " covers the whole picture";
            else if (key.second == "accesories" && n == 0)
                EXPECT_EQ(inside, 0) << "accessory 0 is none";
            else
                EXPECT_GT(inside, 200) << name << " draws something";
        }
    }
}

// How many pictures of `list` have equal pixels to an earlier one (found by a hash, then compared whole).
int repeats(const std::vector<std::shared_ptr<platform::BitmapData>>& list) {
    std::multimap<std::uint64_t, const platform::BitmapData*> seen;
    int alike = 0;
    for (const auto& picture : list) {
        std::uint64_t hash = 1469598103934665603ull;
        // Equal pixels give equal hashes, so no repeat is missed, and unequal pictures that share
        // a hash are told apart by the full comparison below. Unsigned overflow in the product
        // simply wraps.
        for (const std::uint32_t px : picture->pixels()) hash = (hash ^ px) * 1099511628211ull;
        const auto [first, last] = seen.equal_range(hash);
        for (auto it = first; it != last; ++it)
            if (it->second->pixels() == picture->pixels()) {
                // One match is enough: the list A, B, A, A gives 2, because the last A stops at
                // its first equal.
                ++alike;
                break;
            }
        seen.emplace(hash, picture.get());
    }
    return alike;
}

TEST_F(ShippedParts, NoTwoPicturesOfAPartAreAlike) {
    for (const auto& [key, p] : pictures()) {
        // Pictures are compared within one part of one gender; the two genders may share a
        // picture.
        EXPECT_EQ(repeats(p.layers), 0) << key.second << " of gender " << key.first;
        EXPECT_EQ(repeats(p.thumbs), 0) << key.second << " thumbnails of gender " << key.first;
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
                // The new pictures go through a PNG file and the same decoder as the shipped ones.
                // Comparing pixels and not file bytes means that a different compression of the
                // same picture does not matter.
                ASSERT_TRUE(platform::savePng(*avatarparts::layerPicture(g, part, n), layerFile));
                ASSERT_TRUE(platform::savePng(*avatarparts::thumbPicture(g, part, n), thumbFile));
                const auto shippedLayer =
                    decode(readBytes(assets() / accounts::avatarLayerPath(genderName(g), part, n)));
                const auto shippedThumb =
                    decode(readBytes(assets() / accounts::avatarThumbPath(genderName(g), part, n)));
                ASSERT_TRUE(shippedLayer && shippedThumb);
                const std::string name = std::string(part) + " " + std::to_string(g) + "/" + std::to_string(n);
                EXPECT_EQ(decode(readBytes(layerFile))->pixels(), shippedLayer->pixels()) << name;
                EXPECT_EQ(decode(readBytes(thumbFile))->pixels(), shippedThumb->pixels()) << name;
            }
        }
    fs::remove_all(folder);
}

}  // namespace
