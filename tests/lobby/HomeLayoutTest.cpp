// Home's layout at the four screen shapes: every part on the screen, the blocks side by side without overlapping,
// the inputs over their boxes, the dialog and the message box centred, the dimmer over the whole screen.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "HomeApp.h"

namespace {

using hometest::HomeApp;

// Lays Home out at several screen sizes and compares the bounds of its parts as rectangles in
// stage coordinates. A parameterized fixture builds the whole app at the size under test, and two
// rectangle helpers, one for overlap and one for containment, carry most of the checks. The tests
// cover the resting layout, the input fields, and the dialog and message box once they are opened.
// A separate test without parameters resizes a running Home to portrait and back.
struct Shape {
    int width;
    int height;
};

// Gives the test's name suffix, such as "1080x1920"; it must be unique within the suite and hold
// only letters, digits and underscores.
std::string shapeName(const testing::TestParamInfo<Shape>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// In stage pixels, this absorbs rounding: a block ending at 100 and one starting at 99.6 count as
// apart, one starting at 99.4 as overlapping.
constexpr double kSlack = 0.5;

// Both axes must overlap by more than the slack, so blocks that merely touch along an edge pass as
// apart.
bool overlap(const platform::Rect& a, const platform::Rect& b) {
    return a.x + kSlack < b.right() && b.x + kSlack < a.right() && a.y + kSlack < b.bottom() &&
           b.y + kSlack < a.bottom();
}

// The slack widens the outer rectangle on all four sides; callers raise it where a border may
// stick out further.
bool inside(const platform::Rect& inner, const platform::Rect& outer, double slack = kSlack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.right() <= outer.right() + slack &&
           inner.bottom() <= outer.bottom() + slack;
}

// Googletest sets the parameter before it constructs the fixture, so the app member can already be
// built from GetParam().
class HomeLayout : public testing::TestWithParam<Shape> {
protected:
    HomeApp a{GetParam().width, GetParam().height};
    lobby::Home& home() { return *a.home(); }
    // A null part is recorded as a failure and yields an empty rectangle, so the test goes on and
    // reports the other parts too.
    platform::Rect box(const platform::DisplayObject* object) {
        EXPECT_NE(object, nullptr);
        return object ? object->getBounds(&a.h().stage()) : platform::Rect{};
    }
    platform::Rect screen() const { return {0, 0, double(GetParam().width), double(GetParam().height)}; }
    bool landscape() const { return GetParam().width > GetParam().height; }
};

TEST_P(HomeLayout, NothingIsOffTheScreenAndTheBlocksDoNotOverlap) {
    lobby::Home& h = home();
    const std::vector<std::pair<std::string, const platform::DisplayObject*>> parts{
        {"top frame", h.home_top_border_mc.get()},
        {"user panel", h.create_table_mc.get()},
        {"search bar", h.search_container_mc.get()},
        {"tables", h.tablesBack().get()},
        {"bottom bar", h.homeBarMc.get()},
        {"chat output", h.chat_text_back.get()},
        {"chat input", h.chat_icons_back.get()},
        {"typing hint", h.typeHereMc.get()},
        {"logo", a.app().logo.get()},
        {"buddies", h.find("friendsListBack")},
    };
    // The size checks are needed because an empty rectangle at the origin would count as inside
    // the screen.
    for (const auto& [name, object] : parts) {
        const platform::Rect b = box(object);
        EXPECT_TRUE(inside(b, screen())) << name << " at " << b.x << "," << b.y << " " << b.width << "x" << b.height;
        EXPECT_GT(b.width, 10) << name;
        EXPECT_GT(b.height, 10) << name;
    }
    // The lower blocks lie apart, and under the top frame.
    const std::vector<std::pair<std::string, platform::Rect>> lower{
        {"user panel", box(h.create_table_mc.get())},
        {"search bar", box(h.search_container_mc.get())},
        {"tables", box(h.tablesBack().get())},
        {"bottom bar", box(h.homeBarMc.get())},
    };
    const platform::Rect frame = box(h.home_top_border_mc.get());
    // Starting j at i + 1 compares each pair once: four blocks give six pairs.
    for (std::size_t i = 0; i < lower.size(); ++i) {
        EXPECT_FALSE(overlap(lower[i].second, frame)) << lower[i].first;
        for (std::size_t j = i + 1; j < lower.size(); ++j)
            EXPECT_FALSE(overlap(lower[i].second, lower[j].second)) << lower[i].first << " / " << lower[j].first;
    }
    // Inside the frame: the chat's two boxes, the logo and (in landscape) the buddies, apart.
    const platform::Rect buddies = box(h.find("friendsListBack"));
    // The buddies must stay last: the containment loop below takes just the first three entries,
    // as the buddies lie in the frame in landscape only.
    std::vector<std::pair<std::string, platform::Rect>> upper{
        {"chat output", box(h.chat_text_back.get())},
        {"chat input", box(h.chat_icons_back.get())},
        {"logo", box(a.app().logo.get())},
        {"buddies", buddies},
    };
    for (std::size_t i = 0; i < upper.size(); ++i)
        for (std::size_t j = i + 1; j < upper.size(); ++j)
            EXPECT_FALSE(overlap(upper[i].second, upper[j].second)) << upper[i].first << " / " << upper[j].first;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(inside(upper[i].second, frame)) << upper[i].first;
    if (landscape()) {
        EXPECT_TRUE(inside(buddies, frame));
    } else {
        // In portrait the buddies leave the frame, so they have to clear the lower blocks instead.
        for (const auto& [name, b] : lower) EXPECT_FALSE(overlap(buddies, b)) << "buddies / " << name;
    }
    // The play buttons and the bottom bar's buttons are whole on the screen.
    for (std::string_view button : {"user.btn_table_create", "user.btn_table_play", "user.playerImg"})
        EXPECT_TRUE(inside(box(a.part(h.create_table_mc, button)), box(h.create_table_mc.get()))) << button;
    // These are held against the screen and not against the bar, so a button may reach beyond the
    // bar's own bounds.
    for (std::string_view button : {"backBtn", "refreshBtn", "chalengeBtn", "muteBtn"})
        EXPECT_TRUE(inside(box(a.part(h.homeBarMc, button)), screen())) << button;
}

TEST_P(HomeLayout, TheInputsLieOverTheirBoxes) {
    lobby::Home& h = home();
    const platform::Rect field = h.searchBox()->viewport();
    // An empty field could pass the containment check below, so its width is tested first.
    EXPECT_GT(field.width, 0);
    // The field ends at its box's right edge; the box's border line may lie a pixel further.
    EXPECT_TRUE(inside(field, box(a.part(h.search_container_mc, "search_box")), 1.5));
    const platform::Rect chat = h.chatInputBox->viewport();
    EXPECT_GT(chat.width, 0);
    EXPECT_TRUE(inside(chat, box(h.chat_icons_back.get()), 1.5));
}

TEST_P(HomeLayout, TheDialogAndTheMessageBoxAreCentredOverTheDimmer) {
    lobby::Home& h = home();
    h.activateHomeBtns();
    // The tap goes through the stage's hit test, so it comes before the message box, which could
    // otherwise take it.
    a.tapCreate();
    h.ChangeMessage("message");
    h.ToggleMessageMc();
    const double W = GetParam().width;
    const double H = GetParam().height;
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (const platform::DisplayObject* centred : {static_cast<const platform::DisplayObject*>(h._TableSettings.get()),
                                                   static_cast<const platform::DisplayObject*>(h._MessageMc.get())}) {
        const platform::Rect b = box(centred);
        EXPECT_NEAR(b.x + b.width / 2, W / 2, 1) << centred->name();
        EXPECT_NEAR(b.y + b.height / 2, H / 2, 1) << centred->name();
        EXPECT_TRUE(inside(b, screen())) << centred->name();
    }
    // Position and size are both pinned, so a dimmer that is too large fails as well as one that
    // leaves a strip uncovered.
    const platform::Rect dimmer = box(h.black_screen.get());
    EXPECT_NEAR(dimmer.x, 0, 1);
    EXPECT_NEAR(dimmer.y, 0, 1);
    EXPECT_NEAR(dimmer.width, W, 1);
    EXPECT_NEAR(dimmer.height, H, 1);
}

// Two landscape and two portrait sizes; each TEST_P above runs once for each of them.
INSTANTIATE_TEST_SUITE_P(Shapes, HomeLayout,
                         testing::Values(Shape{1920, 1080}, Shape{2400, 1080}, Shape{1080, 1920}, Shape{1080, 2400}),
                         shapeName);

TEST(HomeRotation, TurningTheDeviceLaysHomeOutAgainInTheOtherOrientation) {
    HomeApp a{1920, 1080};
    lobby::Home& h = *a.home();
    const platform::Rect before = h.create_table_mc->getBounds(&a.h().stage());
    // Only Home is told of the new size. The double literal matters: 1080 / 1920 in integers would
    // be 0 instead of 0.5625.
    h.resize(1080, 1920, 1080.0 / 1920);
    const platform::Rect after = h.create_table_mc->getBounds(&a.h().stage());
    EXPECT_LT(after.y, before.y) << "the user panel goes up under the frame in portrait";
    EXPECT_LE(after.right(), 1080.5);
    // Going back must restore the first bounds almost exactly, which shows that a layout does not
    // build on the scale or position left by the one before.
    h.resize(1920, 1080, 1);
    const platform::Rect back = h.create_table_mc->getBounds(&a.h().stage());
    EXPECT_NEAR(back.y, before.y, 0.01);
    EXPECT_NEAR(back.width, before.width, 0.01);
}

}  // namespace
