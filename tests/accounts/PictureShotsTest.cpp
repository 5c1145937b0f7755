// The chooser and the editor drawn by the backend's renderer at the two screen shapes in both languages, and a sheet
// of every avatar part of both genders; written to ORVANTA_SHOTS_DIR when it is set, to be looked at.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "PictureScreens.h"
#include "ScreenShots.h"
#include "avatar-parts/AvatarPartsArt.h"
#include "platform/display/Bitmap.h"
#include "shell/DialogIds.h"
#include "shell/PictureHolder.h"
#include "support/OffscreenTarget.h"

namespace {

using accountstest::kBlack;
using accountstest::PictureApp;
using accountstest::Shot;
using accountstest::shotName;

// A face made of parts, straight alpha over an opaque background: the social network's profile picture.
std::vector<std::uint8_t> profilePicture() {
    auto face = avatarparts::layerPicture(1, "background", 14);
    for (const auto& [part, n] : std::array<std::pair<const char*, int>, 5>{
             {{"skin", 2}, {"clothes", 4}, {"mouth", 8}, {"eyes", 6}, {"hair", 5}}}) {
        const auto layer = avatarparts::layerPicture(1, part, n);
        for (std::size_t i = 0; i < face->pixels().size(); ++i) {
            const std::uint32_t s = layer->pixels()[i], d = face->pixels()[i];
            const std::uint32_t a = s >> 24;
            std::uint32_t out = 0xFF000000u;
            for (int shift : {0, 8, 16})
                out |= ((((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a)) / 255) << shift;
            face->pixels()[i] = out;
        }
    }
    return accountstest::pngBytes(*face);
}

class PictureShots : public testing::TestWithParam<Shot> {
protected:
    // The fonts are installed before the app is made, so that every text lays out with them.
    support::OffscreenTarget target{GetParam().width, GetParam().height, support::TextLayout::Fonts};
    PictureApp t{GetParam().width, GetParam().height};
};

TEST_P(PictureShots, TheEditorAndThenTheChooserWithTheSavedAvatarAreDrawn) {
    ASSERT_TRUE(target.ok());
    t.app().setLanguage(GetParam().lang);
    std::uint32_t seed = 7;
    accounts::Avatar* editor = t.openEditor();
    ASSERT_NE(editor, nullptr);
    editor->random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1 << 24);
    };
    t.h().advance(0.2);
    t.h().tap("hair");
    t.h().advance(0.5);
    target.draw(t.h().stage(), kBlack);
    target.saveShot(shotName("avatar", GetParam()));
    for (const char* part : {"avatar", "skin", "hair", "eyes", "btn_save", "container_galleries", "thumb0"})
        accountstest::expectDrawnOnScreen(target, t.h().stage(), *t.h().find(part), part);
    // Every layer shows a part picture.
    for (const std::string_view part : accounts::kAvatarSections) EXPECT_TRUE(editor->loader(part)->_bmp) << part;

    // Saved, the avatar shows in the chooser beside the social picture.
    t.h().http().route(platform::HttpMethod::Get, "https://graph.test/100001/picture?type=large",
                       platform::FakeHttpClient::Response::bytes(profilePicture()));
    t.h().social().setSession(true);
    t.h().pressKey(platform::keys::back);
    ASSERT_TRUE(t.h().dialogs().press(shell::dialog_ids::kAvatarExit, 1));
    t.h().advance(0.1);
    accounts::AvatarMenu* chooser = t.chooser();
    ASSERT_NE(chooser, nullptr);
    t.h().social().answerProfile({.id = "100001", .name = "Sami", .email = std::nullopt});
    t.h().advance(0.5);
    t.h().tap("avatarNxt");
    t.h().tap("option1");
    target.draw(t.h().stage(), kBlack);
    target.saveShot(shotName("avatarmenu", GetParam()));
    ASSERT_TRUE(chooser->avatarPicture()->_bmp) << "the saved avatar";
    ASSERT_TRUE(chooser->socialPicture()->_bmp) << "the social picture";
    for (const char* part :
         {"facebookItem", "avatarItem", "characterItem", "option0", "option1", "option2", "trueIcon", "backBtn"})
        accountstest::expectDrawnOnScreen(target, t.h().stage(), *t.h().find(part), part);
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, PictureShots, accountstest::kShots, accountstest::shotCaseName);

// Every thumbnail of both genders, a row (or two) per part, at half size.
TEST(AvatarPartsSheet, EveryPartOfBothGendersIsDrawn) {
    constexpr int kCell = 120;
    constexpr int kPerRow = 21;
    auto sheet = std::make_shared<platform::Container>();
    int row = 0;
    int cells = 0;
    for (int gender = 0; gender < 2; ++gender)
        for (const std::string_view part : avatarparts::kParts) {
            const int count = avatarparts::partCount(gender, part);
            for (int n = 0; n < count; ++n) {
                auto thumb = std::make_shared<platform::Bitmap>(avatarparts::thumbPicture(gender, part, n), true);
                thumb->setScale(0.5);
                thumb->setPosition((n % kPerRow) * kCell, (row + n / kPerRow) * kCell);
                sheet->addChild(thumb);
                ++cells;
            }
            row += (count + kPerRow - 1) / kPerRow;
        }
    support::OffscreenTarget target{kPerRow * kCell, row * kCell};
    ASSERT_TRUE(target.ok());
    target.draw(*sheet, kBlack);
    target.saveShot("avatar-parts-sheet.png");
    EXPECT_EQ(cells, 241);
    // Each cell's plate is drawn.
    for (int i = 0; i < sheet->numChildren(); ++i) {
        const platform::DisplayObject& cell = *sheet->getChildAt(i);
        EXPECT_GT(target.countNot(kBlack, int(cell.x()), int(cell.y()), int(cell.x()) + kCell, int(cell.y()) + kCell),
                  kCell * kCell * 3 / 4)
            << i;
    }
}

}  // namespace
