// The tests' taps by instance path: a tap counts only when its press lands on the target or inside it, so that a
// test cannot report a tap that never reached its control.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/Container.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "support/StageTaps.h"

namespace platform {
namespace {

// A panel holding a button with a caption, and a marker shape of the panel's that may lie over the button.
class StageTapsTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel->setName("panel");
        button->setName("button");
        button->graphics().beginFill(0x0000FF);
        button->graphics().drawRect(0, 0, 100, 100);
        caption->setName("caption");
        caption->setPosition(20, 20);
        caption->setWidth(60);
        caption->setHeight(60);
        button->addChild(caption);
        panel->addChild(button);
        stage->addChild(panel);
        listening += button->on(events::click, [this](Event&) { ++clicks; });
        listening += panel->on(events::click, [](Event&) {});
    }

    void coverWithMarker() {
        auto marker = std::make_shared<Shape>();
        marker->setName("marker");
        marker->graphics().beginFill(0xFFFFFF);
        marker->graphics().drawRect(0, 0, 100, 100);
        panel->addChild(marker);
    }

    Loop loop{Loop::Clock::Virtual};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop, 400, 400);
    std::shared_ptr<Container> panel = std::make_shared<Container>();
    std::shared_ptr<Container> button = std::make_shared<Container>();
    std::shared_ptr<TextField> caption = std::make_shared<TextField>();
    Connections listening;
    int clicks = 0;
};

TEST_F(StageTapsTest, APressOnTheTargetOrInsideItCounts) {
    EXPECT_TRUE(support::tapPath(*stage, "panel.button")) << "the press lands on the caption, inside the button";
    EXPECT_EQ(clicks, 1);
    caption->setMouseEnabled(false);
    EXPECT_TRUE(support::tapPath(*stage, "button"));
    EXPECT_EQ(clicks, 2);
}

TEST_F(StageTapsTest, APressThatAnAncestorTakesDoesNotReachTheTarget) {
    // A button that keeps its children takes the press meant for its caption: the caption never hears it.
    button->setMouseChildren(false);
    bool made = true;
    EXPECT_NONFATAL_FAILURE(made = support::tapPath(*stage, "button.caption"),
                            "is covered at its centre by \"panel.button\"");
    EXPECT_FALSE(made);
    EXPECT_EQ(clicks, 0) << "no tap was made";

    // A shape of the panel drawn over the button gives the press to the panel.
    button->setMouseChildren(true);
    coverWithMarker();
    EXPECT_NONFATAL_FAILURE(made = support::tapPath(*stage, "panel.button"), "is covered at its centre by \"panel\"");
    EXPECT_FALSE(made);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace platform
