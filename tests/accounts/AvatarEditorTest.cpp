// The avatar editor on the test services with the shipped parts: random avatars within the counts, the gender
// switch, the part buttons and the gallery's grid, the inert start and a broken document, and saving through
// dialog 300.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "PictureScreens.h"
#include "accounts/AvatarClips.h"
#include "platform/core/Event.h"
#include "platform/display/MovieClip.h"
#include "shell/DialogIds.h"
#include "shell/PictureHolder.h"
#include "shell/VScrollController.h"

namespace {

namespace fs = std::filesystem;
using accounts::Avatar;
using accounts::kAvatarSections;
using accountstest::PictureApp;

// The picture number of the layer's last request, or -1; the gender in `gender` when asked.
int pictureNumber(const shell::PictureHolder* layer, std::string* gender = nullptr) {
    // A layer without a request gives -1, which no picture number can be, and leaves the gender
    // text as it was.
    if (!layer || layer->_imagePath.empty()) return -1;
    const std::string& path = layer->_imagePath;  // avatarAssets/<g>/<part>/images/<n>.png
    if (gender) *gender = path.substr(std::string("avatarAssets/").size(), 1);
    // For "avatarAssets/0/hair/images/4.png" the text after the last slash is "4.png". The
    // conversion stops at the dot and gives 4, and the single character after the first folder
    // gives the gender "0".
    const std::size_t slash = path.rfind('/');
    return std::stoi(path.substr(slash + 1));
}

class AvatarEditor : public testing::Test {
protected:
    // Opens the editor; `prepare` runs before the document is read (on the first loop turn).
    Avatar& open(const std::function<void(Avatar&)>& prepare = {}) {
        // The editor exists now but has not read its document yet, so a random source or a
        // document file set by the callback is in place when it does.
        Avatar* editor = t.openEditor();
        // An exception, because a fatal assertion cannot be used in a function that returns a
        // value.
        if (!editor) throw std::runtime_error("the editor did not open");
        if (prepare) prepare(*editor);
        t.h().advance(0.1);
        return *editor;
    }
    platform::Container& tiles(Avatar& editor) { return *editor.gallery(); }

    // The process number keeps test processes running side by side apart, and the counter keeps
    // apart several documents of one test. TearDown removes what was written.
    fs::path writeDocument(const std::string& text) {
        const fs::path file = fs::temp_directory_path() / ("orvanta-avatar-" + std::to_string(::getpid()) + "-" +
                                                           std::to_string(documents_++) + ".xml");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the editor opens it.
        std::ofstream(file) << text;
        written_.push_back(file);
        return file;
    }
    void TearDown() override {
        for (const fs::path& file : written_) fs::remove(file);
    }

    PictureApp t;
    int documents_ = 0;
    std::vector<fs::path> written_;
};

// [SECTION] Random avatars and the gender switch

TEST_F(AvatarEditor, RandomNumbersLieWithinEachCountAndSmallCountsReachBothEnds) {
    // A fixed seed makes every run draw the same numbers.
    std::mt19937 engine(31);
    // Extremes first, then a seeded spread.
    std::vector<double> extremes{0.0, 0.9999999};
    // The random source below refers to this counter, so setting it back to zero hands out the
    // extremes again.
    std::size_t next = 0;
    Avatar& editor = open([&](Avatar& e) {
        e.random = [&] {
            // The first 28 calls come in groups of seven, one group for an avatar's seven parts:
            // 0.0, then 0.9999999, and both once more. Call 8, for example, gives (8 / 7) % 2 = 1,
            // the upper extreme. Later calls use the seeded engine.
            if (next < extremes.size() * 14) return extremes[(next++ / 7) % 2];
            return std::uniform_real_distribution<double>(0, 1)(engine);
        };
    });
    ASSERT_TRUE(editor.avatarXML);
    for (const char* gender : {"0", "1"}) {
        // The switch to gender 1 makes an avatar itself and uses up the first group of zeros. The
        // second pair of groups still brings both extremes to the rounds below.
        next = 0;
        if (editor.gender != gender) t.h().tap("btn_character");
        ASSERT_EQ(editor.gender, gender);
        std::map<std::string_view, std::set<int>> seen;
        for (int round = 0; round < 60; ++round) {
            t.h().tap("btn_random");
            for (const std::string_view part : kAvatarSections) {
                std::string layerGender;
                const int n = pictureNumber(editor.loader(part), &layerGender);
                EXPECT_EQ(layerGender, gender);
                EXPECT_GE(n, 0) << part;
                // The number just below 1 tests this bound: rounding up instead of cutting would
                // give the count itself, one past the last picture.
                EXPECT_LT(n, editor.avatarXML->count(gender, part)) << part;
                seen[part].insert(n);
            }
        }
        // Sixty rounds have to show all four skins. Of the mouths only the first and last are
        // asked for, since with 37 pictures a draw of sixty may well miss some between them.
        EXPECT_EQ(seen["skin"], (std::set<int>{0, 1, 2, 3})) << "skin reaches 0 and 3 for gender " << gender;
        EXPECT_TRUE(seen["mouth"].count(0) && seen["mouth"].count(editor.avatarXML->count(gender, "mouth") - 1));
    }
}

TEST_F(AvatarEditor, TheGenderSwitchRefillsTheGalleryAndMakesANewAvatar) {
    // With 0.5 each part lands in the middle of its count, so the expected picture can be
    // computed: nine clothes give 4.5, cut to 4.
    Avatar& editor = open([](Avatar& e) { e.random = [] { return 0.5; }; });
    // The clothes stay the current part across the switch, and their count differs between the
    // genders, so a gallery that was not refilled would show.
    t.h().tap("clothes");
    EXPECT_EQ(tiles(editor).numChildren(), 12);
    t.h().tap("btn_character");
    EXPECT_EQ(editor.gender, "1");
    EXPECT_EQ(tiles(editor).numChildren(), 9) << "clothes of gender 1";
    // Frames count from 1, so gender "0" is frame 1 and gender "1" is frame 2.
    EXPECT_EQ(dynamic_cast<platform::MovieClip*>(editor.part("btn_character"))->currentFrame(), 2);
    for (const std::string_view part : kAvatarSections) {
        std::string gender;
        const int n = pictureNumber(editor.loader(part), &gender);
        EXPECT_EQ(gender, "1") << part;
        EXPECT_EQ(n, editor.avatarXML->count("1", part) / 2) << part;
    }
    t.h().tap("btn_character");
    EXPECT_EQ(tiles(editor).numChildren(), 12);
    EXPECT_EQ(dynamic_cast<platform::MovieClip*>(editor.part("btn_character"))->currentFrame(), 1);
}

// [SECTION] Part buttons and the gallery

TEST_F(AvatarEditor, APartButtonShowsItsGalleryAndPutsItsPictureZeroOnTheAvatar) {
    // With 0.99 a part that has at least two pictures does not start on picture 0: four skins give
    // 3.96, cut to 3. A zero after a tap therefore comes from the button and not from the random
    // avatar.
    Avatar& editor = open([](Avatar& e) { e.random = [] { return 0.99; }; });
    EXPECT_EQ(editor.sectionName, "skin");
    EXPECT_EQ(tiles(editor).numChildren(), 4) << "the skin's gallery at the start";
    for (const std::string_view part : {"hair", "accesories", "background"}) {
        t.h().tap(part);
        EXPECT_EQ(editor.sectionName, part);
        EXPECT_EQ(tiles(editor).numChildren(), editor.avatarXML->count("0", part));
        EXPECT_EQ(pictureNumber(editor.loader(part)), 0) << part;
    }
    // A tile puts its picture on the current part's layer, and the picture lands there.
    t.h().tap("thumb4");
    EXPECT_EQ(pictureNumber(editor.loader("background")), 4);
    t.h().advance(0.1);
    ASSERT_TRUE(editor.loader("background")->_bmp);
    EXPECT_EQ(editor.loader("background")->_bmp->bitmapData()->width(), 400);
    EXPECT_EQ(editor.loader("background")->pictureContainer().numChildren(), 1) << "a layer holds one picture";
}

// Three columns, 294 units apart in both directions, starting at x 45. Tile 36 is column 36 % 3 =
// 0 and row 36 / 3 = 12, so y is 12 * 294 = 3528. Tile 5 is column 2 of row 1.
TEST_F(AvatarEditor, ThirtySevenMouthsMakeThirteenRows) {
    Avatar& editor = open();
    t.h().tap("mouth");
    platform::Container& gallery = tiles(editor);
    ASSERT_EQ(gallery.numChildren(), 37);
    auto last = gallery.child<accounts::AvatarThumb>("thumb36");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, 36);
    EXPECT_DOUBLE_EQ(last->x(), 45);
    EXPECT_DOUBLE_EQ(last->y(), 3528) << "column 0, row 12";
    auto five = gallery.child<accounts::AvatarThumb>("thumb5");
    EXPECT_DOUBLE_EQ(five->x(), 45 + 2 * 294);
    EXPECT_DOUBLE_EQ(five->y(), 294);
    ASSERT_TRUE(editor.myScroll);
    EXPECT_TRUE(editor.myScroll->attached()) << "the scroller holds the new tiles";
}

TEST_F(AvatarEditor, ATurnMovesThePartButtonsAndPutsTheGalleryUnderItsCaption) {
    Avatar& editor = open();
    struct Expected {
        double width, height, skinX, skinY, captionX, captionY, galleryY;
    };
    // The caption is 90 units high; the gallery starts 15 below it and ends 15 above the design's bottom.
    for (const Expected& e :
         {Expected{1080, 1920, 802, 117.05, 79.2, 880, 985}, Expected{1920, 1080, 85, 892.45, 877.35, 22.6, 127.6}}) {
        // The layout is read after a turn of the loop has followed the resize.
        t.h().stage().resize(int(e.width), int(e.height));
        t.h().advance(0.1);
        const double designHeight = e.width > e.height ? 1080 : 1920;
        EXPECT_DOUBLE_EQ(editor.part("skin")->x(), e.skinX);
        EXPECT_DOUBLE_EQ(editor.part("skin")->y(), e.skinY);
        EXPECT_DOUBLE_EQ(editor.part("container_galleries")->x(), e.captionX);
        EXPECT_DOUBLE_EQ(editor.part("container_galleries")->y(), e.captionY);
        const platform::DisplayObject& area = *editor.part("galleryContainer");
        EXPECT_DOUBLE_EQ(area.x(), e.captionX);
        EXPECT_NEAR(area.y(), e.galleryY, 1e-9);
        // Tall: 880 + 90 + 15 = 985 for the top, which leaves 1920 - 1000 = 920. Wide: 22.6 + 90 +
        // 15 = 127.6, which leaves 1080 - 142.6 = 937.4.
        EXPECT_NEAR(area.height(), designHeight - (e.galleryY + 15), 1e-6);
        EXPECT_NEAR(editor.part("rightContainer")->y(), e.galleryY, 1e-9);
        ASSERT_TRUE(editor.myScroll && editor.myScroll->attached());
        // The scroller has a viewport of its own, so a turn that moved only the area would leave
        // it clipping at the old size.
        EXPECT_NEAR(editor.myScroll->containerViewport().height, area.height(), 1e-6) << "rebuilt for the new place";
    }
}

// [SECTION] Before the document, and a broken one

TEST_F(AvatarEditor, TheButtonsAreInertUntilTheDocumentHasLoaded) {
    // Opened directly and not through open(), which would advance the clock and so let the
    // document load before the taps.
    Avatar* editor = t.openEditor();
    ASSERT_NE(editor, nullptr);
    editor->random = [] { return 0.0; };
    for (const char* button : {"hair", "btn_character", "btn_random"}) t.h().tap(button);
    t.h().tap("btn_save");
    EXPECT_EQ(editor->gender, "0");
    EXPECT_EQ(editor->sectionName, "skin");
    EXPECT_EQ(editor->gallery()->numChildren(), 0);
    EXPECT_EQ(pictureNumber(editor->loader("hair")), -1);
    // The save button asks through this dialog, so its absence shows that the tap did nothing.
    EXPECT_EQ(t.h().dialogs().last(shell::dialog_ids::kAvatarExit), nullptr);
    // The first turn of the loop reads the document, and the same editor fills its gallery without
    // being opened again.
    t.h().advance(0.1);
    EXPECT_EQ(editor->gallery()->numChildren(), 4) << "alive once the document is in";
}

// The name becomes part of the test's name, so it holds letters only.
struct BrokenDocument {
    const char* name;
    const char* text;
};

// The parameter comes through the interface class, because the fixture already derives from
// testing::Test and TestWithParam would bring in a second one.
class AvatarEditorBrokenDocument : public AvatarEditor, public testing::WithParamInterface<BrokenDocument> {};

TEST_P(AvatarEditorBrokenDocument, ShowsNoGalleryKeepsItsButtonsInertAndTheBackKeyStillAsks) {
    // The file is written and set before the editor reads its document, so the shipped one is not
    // used.
    Avatar& editor = open([this](Avatar& e) { e.documentFile = writeDocument(GetParam().text); });
    EXPECT_FALSE(editor.avatarXML);
    for (const char* button : {"skin", "hair", "btn_character", "btn_random", "btn_save"}) t.h().tap(button);
    EXPECT_EQ(editor.gallery()->numChildren(), 0);
    for (const std::string_view part : kAvatarSections) EXPECT_EQ(pictureNumber(editor.loader(part)), -1) << part;
    EXPECT_EQ(t.h().dialogs().last(shell::dialog_ids::kAvatarExit), nullptr) << "the save button is inert";
    // The back key does not depend on the document, so the player can still leave the editor.
    t.h().pressKey(platform::keys::back);
    EXPECT_NE(t.h().dialogs().open(shell::dialog_ids::kAvatarExit), nullptr);
    // "Save" with nothing on the avatar writes nothing and goes back to the chooser.
    ASSERT_TRUE(t.h().dialogs().press(shell::dialog_ids::kAvatarExit, 1));
    t.h().advance(0.1);
    EXPECT_EQ(t.app().current_layout, "AvatarMenu");
    // With no picture on any layer there is nothing to save, and no file must appear.
    EXPECT_FALSE(t.documents().exists(Avatar::avatarImagePath));
}

// One bad count in either item refuses the whole document, and so does a missing second item. An
// item without parts is allowed, so the empty items here are not what the documents fail on.
INSTANTIATE_TEST_SUITE_P(
    Documents, AvatarEditorBrokenDocument,
    testing::Values(BrokenDocument{"Malformed", "<avatar><item><skin>4</skin></item>"},
                    BrokenDocument{"NotXml", "skin=4"}, BrokenDocument{"WrongRoot", "<parts><item/><item/></parts>"},
                    BrokenDocument{"OneItem", "<avatar><item><skin>4</skin></item></avatar>"},
                    BrokenDocument{"Negative", "<avatar><item><skin>-1</skin></item><item/></avatar>"},
                    BrokenDocument{"Huge", "<avatar><item><mouth>100000</mouth></item><item/></avatar>"},
                    BrokenDocument{"NotANumber", "<avatar><item><eyes>many</eyes></item><item/></avatar>"},
                    BrokenDocument{"Fraction", "<avatar><item/><item><hair>2.5</hair></item></avatar>"}),
    [](const auto& info) { return std::string(info.param.name); });

// A count that is absent and a count that is blank are different cases: the first reads as zero,
// the second refuses the document.
TEST(AvatarCounts, AMissingPartCountsZeroAndUnknownElementsAreIgnored) {
    const auto parsed = platform::parseXml(
        "<avatar><item><skin>4</skin><hat>9</hat></item><item><skin> </skin></item><item><skin>1</skin></item>"
        "</avatar>");
    ASSERT_TRUE(parsed);
    std::string why;
    EXPECT_FALSE(accounts::readAvatarCounts(*parsed.document, &why)) << "a blank count is refused";
    const auto good = platform::parseXml("<avatar><item><skin>4</skin><hat>9</hat></item><item/></avatar>");
    const auto counts = accounts::readAvatarCounts(*good.document, &why);
    ASSERT_TRUE(counts) << why;
    EXPECT_EQ(counts->count("0", "skin"), 4);
    // Names outside the known parts, and genders without an item, also read as zero, so a lookup
    // needs no check beforehand.
    EXPECT_EQ(counts->count("0", "hat"), 0);
    EXPECT_EQ(counts->count("0", "mouth"), 0);
    EXPECT_EQ(counts->count("1", "skin"), 0);
    EXPECT_EQ(counts->count("2", "skin"), 0);
}

// [SECTION] Saving

class AvatarSaving : public AvatarEditor {
protected:
    // Shares ownership of the button, so the tests can still read its state after the answer has
    // closed the editor and the chooser is showing.
    std::shared_ptr<platform::Button> saveButton(Avatar& editor) {
        return std::dynamic_pointer_cast<platform::Button>(editor.part("btn_save")->shared_from_this());
    }
};

TEST_F(AvatarSaving, NoLeavesAnAvatarJpgByteForByteAndReArmsTheSaveButton) {
    // Bytes that are no picture at all: if the editor wrote anything, the comparison at the end
    // would fail.
    const std::vector<std::uint8_t> earlier(5000, 0x5A);
    t.putFile(Avatar::avatarImagePath, earlier);
    Avatar& editor = open();
    auto save = saveButton(editor);
    t.h().tap("btn_save");
    // The button is off and dimmed while the question is open, so a second tap cannot ask again.
    EXPECT_FALSE(save->enabled());
    EXPECT_DOUBLE_EQ(save->alpha(), 0.5);
    const auto* asked = t.h().dialogs().open(shell::dialog_ids::kAvatarExit);
    ASSERT_NE(asked, nullptr);
    // The order gives the indexes used by press: 0 is "NO" and 1 is "Save".
    EXPECT_EQ(asked->buttons, (std::vector<std::string>{"NO", "Save"}));
    ASSERT_TRUE(t.h().dialogs().press(shell::dialog_ids::kAvatarExit, 0));
    t.h().advance(0.1);
    EXPECT_TRUE(save->enabled()) << "the answer re-arms the button";
    EXPECT_DOUBLE_EQ(save->alpha(), 1);
    EXPECT_EQ(t.app().current_layout, "AvatarMenu");
    EXPECT_EQ(t.file(Avatar::avatarImagePath), earlier);
}

TEST_F(AvatarSaving, SaveReplacesALongerFileWithTheAvatarOnWhite) {
    // No backgrounds: the corners of the avatar are covered by no part.
    const std::string counts =
        "<skin>4</skin><eyes>15</eyes><mouth>37</mouth><hair>10</hair><clothes>9</clothes>"
        "<accesories>7</accesories><background>0</background>";
    // 3 << 20 is three mebibytes, far more than the new picture needs, so writing over the file
    // without cutting it would leave old bytes at its end.
    const std::vector<std::uint8_t> longer(3 << 20, 0xAB);
    t.putFile(Avatar::avatarImagePath, longer);
    Avatar& editor = open([&](Avatar& e) {
        // Both genders get the same counts, and the zero for the background leaves that layer
        // empty.
        e.documentFile = writeDocument("<avatar><item>" + counts + "</item><item>" + counts + "</item></avatar>");
        e.random = [] { return 0.0; };
    });
    // One more turn, so that the pictures of the first avatar are loaded before they are saved.
    t.h().advance(0.1);
    auto save = saveButton(editor);
    // The back key asks the same question as the save button, and answering it must leave the
    // button enabled as well.
    t.h().pressKey(platform::keys::back);
    ASSERT_TRUE(t.h().dialogs().press(shell::dialog_ids::kAvatarExit, 1));
    t.h().advance(0.1);
    EXPECT_TRUE(save->enabled());
    EXPECT_EQ(t.app().current_layout, "AvatarMenu");

    const std::vector<std::uint8_t> jpeg = t.file(Avatar::avatarImagePath);
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_LT(jpeg.size(), longer.size());
    // A JPEG starts with the bytes FF D8 and ends with FF D9. Finding the end mark in the last two
    // bytes shows that the file stops with the new picture.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF) << "the file ends with the JPEG's end, no stale bytes after it";
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
    const auto pixels = accountstest::decode(jpeg);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width(), 400);
    EXPECT_EQ(pixels->height(), 400);
    // JPEG has no transparency, so uncovered places need a colour. It is also lossy, so colours
    // are compared with a tolerance, a wider one for the skin than for the plain white.
    EXPECT_TRUE(accountstest::near(pixels->getPixel32(6, 6), 0xFFFFFF)) << "white where no part covers";
    EXPECT_TRUE(accountstest::near(pixels->getPixel32(390, 20), 0xFFFFFF));
    EXPECT_TRUE(accountstest::near(pixels->getPixel32(200, 235), 0xF6D3B3, 30)) << "skin 0 on the cheek line";
}

}  // namespace
