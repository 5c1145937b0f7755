// Instance paths: how an object names itself, and finding one by the end of its path.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/PathLookup.h"
#include "platform/display/Stage.h"

namespace platform {
namespace {

std::shared_ptr<Container> add(Container& parent, const std::string& name) {
    auto c = std::make_shared<Container>();
    c->setName(name);
    parent.addChild(c);
    return c;
}

// stage > hidden > panel > okBtn          (an invisible subtree, first in order)
//       > screen > panel > okBtn
//                        > xokBtn
//                > (unnamed) > okBtn
class PathTest : public ::testing::Test {
  public:
    void SetUp() override {
        stage->setName("root1");
        hidden = add(*stage, "hidden");
        hiddenOk = add(*add(*hidden, "panel"), "okBtn");
        hidden->setVisible(false);
        screen = add(*stage, "screen");
        auto panel = add(*screen, "panel");
        ok = add(*panel, "okBtn");
        add(*panel, "xokBtn");
        anonymous = std::make_shared<Container>();
        screen->addChild(anonymous);
        anonymousOk = add(*anonymous, "okBtn");
    }

    Loop loop{Loop::Clock::Virtual};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop, 100, 100);
    std::shared_ptr<Container> hidden, hiddenOk, screen, ok, anonymous, anonymousOk;
};

TEST_F(PathTest, PathNamesFromBelowTheStage) {
    EXPECT_EQ(ok->path(), "screen.panel.okBtn");
    EXPECT_EQ(anonymousOk->path(), "screen.#1.okBtn");
    EXPECT_EQ(stage->find("screen.panel.okBtn"), ok.get());
    EXPECT_EQ(stage->find("screen.#1.okBtn"), anonymousOk.get());
    EXPECT_EQ(stage->find("screen.panel.nothing"), nullptr);
    EXPECT_EQ(stage->find("screen.panel.okBtn.deeper"), nullptr);
    EXPECT_EQ(stage->find("screen..okBtn"), nullptr);  // an empty step names no unnamed child
    // Off the stage, the topmost object's name starts the path.
    auto loose = std::make_shared<Container>();
    loose->setName("loose");
    auto inner = add(*loose, "inner");
    EXPECT_EQ(inner->path(), "loose.inner");
}

TEST_F(PathTest, SuffixMatchesWholeNamesOfVisibleObjects) {
    struct Case {
        const char* path;
        std::shared_ptr<Container> PathTest::*expected;  // null member: no match
    };
    const Case cases[] = {
        {"okBtn", &PathTest::ok},  // the hidden one comes first in order but is skipped
        {"panel.okBtn", &PathTest::ok},
        {"screen.panel.okBtn", &PathTest::ok},
        {"#1.okBtn", &PathTest::anonymousOk},
        {"kBtn", nullptr},
        {"anel.okBtn", nullptr},
        {"hidden.panel.okBtn", nullptr},
        {"root1.screen.panel.okBtn", nullptr},  // the stage's own name is no part of a path
        {"", nullptr},
        {"panel..okBtn", nullptr},
    };
    for (const Case& c : cases) {
        DisplayObject* expected = c.expected ? (this->*c.expected).get() : nullptr;
        EXPECT_EQ(findByPathSuffix(*stage, c.path), expected) << c.path;
    }
    hidden->setVisible(true);
    EXPECT_EQ(findByPathSuffix(*stage, "okBtn"), hiddenOk.get());
    ok->setVisible(false);
    hidden->setVisible(false);
    EXPECT_EQ(findByPathSuffix(*stage, "okBtn"), anonymousOk.get());
}

}  // namespace
}  // namespace platform
