// Building the shipped sample clips: named children of the right kinds in the right places, language frames,
// labels, poses, nested clips and buttons.

#include "platform/library/Library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/TextField.h"
#include "support/Harness.h"

using namespace platform;

namespace {

// True when the object is a T or a class derived from it; a null pointer gives false. Each
// instantiation has the same signature, so a table row can hold a kind check as a plain function
// pointer.
template <typename T>
bool isA(DisplayObject* o) {
    return dynamic_cast<T*>(o) != nullptr;
}

// GoogleTest builds a new fixture for each test, so every test reads the shipped folder through
// its own Library and nothing one test builds is seen by the next.
class SampleClips : public ::testing::Test {
  protected:
    Library library{std::filesystem::path(ORVANTA_ASSETS_DIR) / "library"};
};

// Looks each child up by name and checks its kind and position. A missing child ends the whole
// test at the ASSERT, because the lines after it dereference the pointer.
TEST_F(SampleClips, PanelChildrenHaveTheirNamesKindsAndPlaces) {
    auto panel = library.make("sample_panel");
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* name;
        // Holds an instantiation such as isA<TextField>, so the expected kind is data in the row
        // and the loop needs no branches.
        bool (*isKind)(DisplayObject*);
        double x, y;
    };
    const Case cases[] = {
        {"bg", isA<Shape>, 0, 0},
        {"titleTxt", isA<TextField>, 40, 28},
        {"bodyTxt", isA<TextField>, 40, 140},
        {"badge", isA<MovieClip>, 600, 180},
        {"okBtn", isA<Button>, 240, 370},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto child = panel->getChildByName(c.name);
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(c.isKind(child.get()));
        // Exact comparison of doubles works here because the expected places are whole numbers,
        // which a double holds without rounding.
        EXPECT_EQ(child->x(), c.x);
        EXPECT_EQ(child->y(), c.y);
    }
    // Timeline order is stacking order: the plate at the bottom, the button on top.
    EXPECT_EQ(panel->getChildAt(0)->name(), "bg");
    // Indexes start at 0 at the bottom, so the topmost child is at numChildren() - 1.
    EXPECT_EQ(panel->getChildAt(panel->numChildren() - 1)->name(), "okBtn");
}

TEST_F(SampleClips, PanelTextTakesItsFormatAndBox) {
    auto panel = library.make("sample_panel");
    ASSERT_NE(panel, nullptr);
    auto title = panel->child<TextField>("titleTxt");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->format().size, 48);
    EXPECT_TRUE(title->format().bold);
    EXPECT_EQ(title->format().align, TextAlign::Center);
    EXPECT_EQ(title->format().color, 0xFFFFFFu);
    EXPECT_EQ(title->width(), 640);
    EXPECT_EQ(title->height(), 64);
    auto body = panel->child<TextField>("bodyTxt");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->format().color, 0xD6E4DAu);
    EXPECT_TRUE(body->multiline());
    EXPECT_TRUE(body->wordWrap());
}

// Each language is a frame of one timeline: frame 1 is labelled "en" and frame 2 "ar". Both frames
// use the name titleTxt for different objects, so a lookup by name depends on the current frame
// and must be repeated after a jump.
TEST_F(SampleClips, LanguageFramesShowOneLanguageAtATime) {
    auto panel = library.make("sample_panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->totalFrames(), 2);
    EXPECT_EQ(panel->currentFrame(), 1);
    auto english = panel->child<TextField>("titleTxt");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->text(), "Settings");
    EXPECT_FALSE(english->rightToLeft());
    EXPECT_EQ(english->format().font, "01_english");

    panel->gotoAndStop(2);
    auto arabic = panel->child<TextField>("titleTxt");
    ASSERT_NE(arabic, nullptr);
    // The Arabic title is a separate field, not the English one with new text. The English one has
    // left the display list, which the null parent below shows.
    EXPECT_NE(arabic, english);
    EXPECT_EQ(arabic->text(), "الإعدادات");
    EXPECT_EQ(english->parent(), nullptr);
    EXPECT_TRUE(arabic->rightToLeft());
    EXPECT_EQ(arabic->format().font, "01_arabic");
    // An explicit alignment wins over the Arabic default.
    EXPECT_EQ(arabic->format().align, TextAlign::Center);
    // The Arabic body text defaults to the right.
    auto body = panel->child<TextField>("bodyTxt");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->format().align, TextAlign::Right);
    EXPECT_EQ(body->x(), 160);
    // Children on every frame stay.
    EXPECT_NE(panel->getChildByName("okBtn"), nullptr);

    panel->gotoAndStop("en");
    // Going back brings the same English object back rather than building another, so anything set
    // on it earlier would still be there.
    EXPECT_EQ(panel->child<TextField>("titleTxt"), english);
    panel->gotoAndStop("ar");
    EXPECT_EQ(panel->currentFrame(), 2);
}

// Two clips of one class share neither themselves nor their children. Changing the title in the
// first must leave "Settings" in the second, which would fail if both were built around one field.
TEST_F(SampleClips, EveryMakeIsAFreshInstance) {
    auto a = library.make("sample_panel");
    auto b = library.make("sample_panel");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(a->getChildByName("okBtn"), b->getChildByName("okBtn"));
    a->child<TextField>("titleTxt")->setText("changed");
    EXPECT_EQ(b->child<TextField>("titleTxt")->text(), "Settings");
}

// The nested clip has its own timeline: jumping it to "ring" moves the badge alone. That word is
// both a frame label and the name of a child that exists only from frame 2, hence the null lookup
// before the jump.
TEST_F(SampleClips, NestedClipKeepsItsOwnFramesAndLabels) {
    auto panel = library.make("sample_panel");
    ASSERT_NE(panel, nullptr);
    auto badge = panel->child<MovieClip>("badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->totalFrames(), 2);
    EXPECT_EQ(badge->frameOfLabel("ring"), 2);
    EXPECT_EQ(badge->getChildByName("ring"), nullptr);
    ASSERT_NE(badge->child<TextField>("indexText"), nullptr);
    EXPECT_EQ(badge->child<TextField>("indexText")->text(), "7");
    badge->gotoAndStop("ring");
    EXPECT_NE(badge->getChildByName("ring"), nullptr);
    EXPECT_EQ(badge->currentLabel(), "ring");
    // find takes a dotted path from the panel and answers a raw pointer, so the other side needs
    // get() to compare the same object.
    EXPECT_EQ(panel->find("badge.indexText"), badge->getChildByName("indexText").get());
}

TEST_F(SampleClips, ButtonIsABuiltButtonWithALabelPerLanguage) {
    auto button = library.make<Button>("sample_button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->child<TextField>("label")->text(), "OK");
    button->gotoAndStop("ar");
    EXPECT_EQ(button->child<TextField>("label")->text(), "موافق");
    auto bg = button->child<Shape>("bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getBounds(button.get()).width, 243);  // 240 and half of the 3-unit border each side
}

// The tap is addressed by a path that begins with the panel's own name, so the name must be set
// and the panel put on the stage before the tap.
TEST_F(SampleClips, ButtonInsideAPanelTakesATapByItsPath) {
    support::Harness harness;
    auto panel = library.make("sample_panel");
    ASSERT_NE(panel, nullptr);
    panel->setName("panel0");
    panel->setPosition(100, 100);
    harness.stage().addChild(panel);
    int clicks = 0;
    auto button = panel->child<Button>("okBtn");
    ASSERT_NE(button, nullptr);
    auto c = button->on(events::click, [&](Event&) { ++clicks; });
    harness.tap("panel0.okBtn");
    EXPECT_EQ(clicks, 1);
}

// Between the keys the dot moves 20 units and loses 0.1 alpha a frame: frame 4 gives x = 3 * 20 =
// 60 and alpha = 1 - 0.3 = 0.7. The spark exists on frames 3 and 4 only.
TEST_F(SampleClips, AnimationPosesRunBetweenItsKeys) {
    auto anim = library.make("sample_anim");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->totalFrames(), 6);
    EXPECT_EQ(anim->frameRate(), 12);
    // Fetched once and read on every frame, so the jumps must keep this same object and only
    // change its pose.
    auto dot = anim->getChildByName("dot");
    ASSERT_NE(dot, nullptr);
    struct Case {
        int frame;
        double x;
        double alpha;
        bool spark;
    };
    // The frames are out of order on purpose: jumps go both ways, so a pose must follow from the
    // frame number alone and not from the frame shown before.
    const Case cases[] = {{6, 100, 0.5, false}, {3, 40, 0.8, true},  {4, 60, 0.7, true},
                          {1, 0, 1, false},     {2, 20, 0.9, false}, {5, 80, 0.6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        anim->gotoAndStop(c.frame);
        // Interpolated values such as 0.7 have no exact binary form, so they are compared within a
        // small tolerance.
        EXPECT_NEAR(dot->x(), c.x, 1e-9);
        EXPECT_NEAR(dot->alpha(), c.alpha, 1e-9);
        EXPECT_EQ(dot->y(), 50);
        EXPECT_EQ(anim->getChildByName("spark") != nullptr, c.spark);
    }
    anim->gotoAndStop("end");
    EXPECT_EQ(anim->currentFrame(), 6);
    EXPECT_EQ(anim->currentLabel(), "end");
}

TEST_F(SampleClips, AnimationPlaysAtItsFrameRate) {
    support::Harness harness;
    auto anim = library.make("sample_anim");
    ASSERT_NE(anim, nullptr);
    harness.stage().addChild(anim);
    anim->gotoAndPlay("start");
    // Three whole frames take 0.25 s and a fourth would need 0.333 s, so playing from frame 1 has
    // reached frame 4.
    harness.advance(0.29);  // 3.5 frames at 12 per second
    EXPECT_EQ(anim->currentFrame(), 4);
}

TEST_F(SampleClips, ContainerGroupsItsChildren) {
    auto clip = library.make("sample_picture");
    ASSERT_NE(clip, nullptr);
    auto holder = clip->getChildByName("containerImage");
    ASSERT_NE(holder, nullptr);
    // The group is a plain Container without a timeline of its own, so a cast to MovieClip must
    // fail while the cast to Container below succeeds.
    EXPECT_EQ(dynamic_cast<MovieClip*>(holder.get()), nullptr);
    auto group = std::dynamic_pointer_cast<Container>(holder);
    ASSERT_NE(group, nullptr);
    auto plate = group->child<Shape>("plate");
    ASSERT_NE(plate, nullptr);
    // Guards the index on the next line: with an empty command list, element 0 would not exist.
    ASSERT_EQ(plate->graphics().commands().size(), 1u);
    const DrawCommand& c = plate->graphics().commands()[0];
    EXPECT_EQ(c.fill.color, 0x000000u);
    // The alpha byte 0xA0 is 160, and 160 / 255 is about 0.627.
    EXPECT_NEAR(c.fill.alpha, 0xA0 / 255.0, 1e-9);
    EXPECT_EQ(holder->x(), 100);
}

// An unknown name is an answer, not a crash: null, with a trace that carries the name. The last
// check finds a known class, so the false before it cannot come from an empty library.
TEST_F(SampleClips, UnknownClassIsNullWithATrace) {
    TraceCapture traces;
    EXPECT_EQ(library.make("no_such_clip"), nullptr);
    EXPECT_TRUE(traces.contains("no_such_clip"));
    EXPECT_FALSE(library.has("no_such_clip"));
    EXPECT_TRUE(library.has("sample_panel"));
}

// A mismatch of kind is reported in the same way as an unknown name, so a caller of make<T> has a
// single null to check.
TEST_F(SampleClips, AskingForTheWrongKindIsNullWithATrace) {
    TraceCapture traces;
    EXPECT_EQ(library.make<Button>("sample_badge"), nullptr);
    EXPECT_TRUE(traces.contains("sample_badge"));
}

TEST(LibraryFolder, EnvironmentNamesTheAssetsFolder) {
    const char* old = std::getenv("ORVANTA_ASSETS");
    // Copied at once, because changing the environment may invalidate the pointer that getenv
    // returned. Afterwards old is only tested for null.
    std::string saved = old ? old : "";
    ::setenv("ORVANTA_ASSETS", "/somewhere/assets", 1);
    EXPECT_EQ(Library::defaultFolder(), std::filesystem::path("/somewhere/assets/library"));
    ::unsetenv("ORVANTA_ASSETS");
    // Without the variable the default falls back to the folder compiled into the program.
    EXPECT_EQ(Library::defaultFolder(), std::filesystem::path(ORVANTA_ASSETS_DIR) / "library");
    if (old) ::setenv("ORVANTA_ASSETS", saved.c_str(), 1);
}

TEST(LibraryFolder, MissingFolderIsTracedAndLeavesTheLibraryEmpty) {
    TraceCapture traces;
    // Built after the capture, so that a message written during construction is caught too.
    Library library{"/nonexistent/library"};
    EXPECT_FALSE(library.has("sample_panel"));
    EXPECT_TRUE(traces.contains("cannot read the art folder"));
}

}  // namespace
