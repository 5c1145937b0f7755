/*
 * Checks which picture address an account may show, given the base addresses for hosted pictures
 * and for the social graph. An accepted address comes back unchanged, and a refused one is
 * replaced by the first character picture.
 */
#include "server/core/PicturePolicy.h"

#include <gtest/gtest.h>

using server::accounts::Account;
using server::core::PictureBases;
using server::core::PicturePolicy;

namespace {

TEST(PicturePolicyTest, KeepsOnlyPicturesTheAccountMayShow) {
    const PicturePolicy policy(PictureBases{"https://pics.example/", "https://graph.example"});
    // The id "dev1" decides which avatar file is allowed. The social id "s 1" contains a space on
    // purpose: it must appear as "s%201" in the graph address, and the broken escape "s%2" is
    // refused.
    Account ann{
        "dev1", "Ann", 0, 0, "s 1",
    };
    const std::string character1 = "https://pics.example/orvanta/players-images/characters/1.jpg";
    const struct {
        const char* claimed;
        const char* kept;
    } cases[] = {
        {"https://pics.example/orvanta/players-images/avatar/dev1.jpg",
         "https://pics.example/orvanta/players-images/avatar/dev1.jpg"},
        {"https://pics.example/orvanta/players-images/characters/3.jpg",
         "https://pics.example/orvanta/players-images/characters/3.jpg"},
        {"https://graph.example/s%201/picture?type=large", "https://graph.example/s%201/picture?type=large"},
        // Someone else's face, a character that does not exist, an address of one's choosing, nothing.
        {"https://pics.example/orvanta/players-images/avatar/dev2.jpg", character1.c_str()},
        {"https://graph.example/s2/picture?type=large", character1.c_str()},
        {"https://graph.example/s%2/picture?type=large", character1.c_str()},
        {"https://pics.example/orvanta/players-images/characters/5.jpg", character1.c_str()},
        {"http://evil.example/x.jpg", character1.c_str()},
        {"", character1.c_str()},
    };
    // Comparing with the kept address, not with a yes or no, also proves that a refusal yields the
    // fallback and never an empty text.
    for (const auto& c : cases) EXPECT_EQ(policy.check(c.claimed, ann), c.kept) << c.claimed;

    // With no social id, the graph address built from it would be exactly the one claimed here. It
    // must still fall back, or all such accounts would share that address.
    Account noSocial{"dev3", "Cy", 0, 0, ""};
    EXPECT_EQ(policy.check("https://graph.example//picture?type=large", noSocial), character1);
}

}  // namespace
