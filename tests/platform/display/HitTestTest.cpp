// Hit tests: drawn areas, transforms and scroll windows on the way down, and which object takes the mouse.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace platform {
namespace {

std::string nameOf(const DisplayObject* o) {
    return o ? (o->name().empty() ? "?" : o->name()) : "none";
}

TEST(GraphicsHitTest, FilledAreasAreExact) {
    Graphics g;
    g.beginFill(0x00FF00);
    g.drawRoundRect(0, 0, 100, 60, 40);  // corner radius 20
    g.drawCircle(200, 50, 10);
    g.drawEllipse(300, 0, 40, 20);
    g.moveTo(400, 0);
    g.lineTo(440, 0);
    g.lineTo(400, 40);  // a right triangle, closed by the fill
    g.endFill();
    g.lineStyle(4, 0xFF0000);
    g.moveTo(500, 0);
    g.lineTo(600, 100);  // a stroke only: its box counts

    struct Case {
        Point p;
        bool hit;
    };
    const Case cases[] = {
        {{50, 30}, true},   {{2, 2}, false},      // rounded corner cut away
        {{6, 6}, true},     {{99, 59}, false},    // inside the corner circle; outside the far corner
        {{200, 58}, true},  {{208, 58}, false},   // circle edge
        {{320, 10}, true},  {{302, 2}, false},    // ellipse
        {{405, 5}, true},   {{435, 35}, false},   // triangle and the empty half of its box
        {{550, 20}, true},  {{603, 103}, false},  // stroke box, including half the thickness, and past it
        {{150, 30}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(g.hit(c.p), c.hit) << c.p.x << "," << c.p.y;

    const Rect b = g.bounds();
    EXPECT_DOUBLE_EQ(b.x, 0);
    EXPECT_DOUBLE_EQ(b.right(), 602);  // the stroke adds half its thickness
    EXPECT_DOUBLE_EQ(b.bottom(), 102);
}

TEST(GraphicsHitTest, RoundRectCornerIsClampedToTheShorterSide) {
    Graphics g;
    g.beginFill(0);
    g.drawRoundRect(0, 0, 100, 20, 500);
    ASSERT_EQ(g.commands().size(), 1u);
    EXPECT_DOUBLE_EQ(g.commands()[0].radius, 10);
    EXPECT_TRUE(g.hit({50, 1}));
    EXPECT_FALSE(g.hit({1, 1}));
}

// Copies share their commands until one of them draws; each still behaves as a drawing of its own.
TEST(GraphicsCopyTest, ACopyIsADrawingOfItsOwn) {
    Graphics original;
    original.beginFill(0xFF0000);
    original.moveTo(0, 0);
    original.lineTo(40, 0);
    original.lineTo(0, 40);
    Graphics copy = original;
    EXPECT_EQ(copy.commands().size(), 1u);
    EXPECT_TRUE(copy.hit({5, 5}));

    copy.lineTo(40, 40);  // drawing on the copy leaves the original's path alone...
    EXPECT_EQ(copy.commands()[0].points.size(), 4u);
    EXPECT_EQ(original.commands()[0].points.size(), 3u);
    original.drawRect(100, 100, 10, 10);  // ...and the other way round
    EXPECT_EQ(original.commands().size(), 2u);
    EXPECT_EQ(copy.commands().size(), 1u);
    EXPECT_EQ(copy.bounds(), (Rect{0, 0, 40, 40}));
    EXPECT_EQ(original.bounds(), (Rect{0, 0, 110, 110}));

    // Taking another drawing moves the revision past both, so that nothing cached for either passes for it.
    Graphics target;
    target.drawCircle(0, 0, 5);
    const auto before = std::max(target.revision(), original.revision());
    target = original;
    EXPECT_GT(target.revision(), before);
    EXPECT_EQ(target.bounds(), original.bounds());
    EXPECT_TRUE(target.hit({105, 105}));
    target.clear();
    EXPECT_TRUE(target.empty());
    EXPECT_EQ(original.commands().size(), 2u);
}

// The hit test rejects points by boxes that each object keeps until something in it changes. After every kind of
// change, each object's kept box must still hold all that it and its children draw.
struct HitBoxScene {
    HitBoxScene() {
        stage->addChild(root);
        root->addChild(panel);
        panel->setPosition(50, 40);
        shape->graphics().beginFill(0xFF0000);
        shape->graphics().drawRect(0, 0, 30, 20);
        panel->addChild(shape);
        text->setPosition(40, 0);
        text->setWidth(50);
        text->setHeight(20);
        panel->addChild(text);
        picture->setPosition(0, 60);
        panel->addChild(picture);
        clip->setTotalFrames(2);
        extra->graphics().beginFill(0);
        extra->graphics().drawCircle(0, 0, 10);
        clip->placeOnFrames(extra, 2, 2);
        FramePose far;
        far.x = 200;
        far.y = 150;
        clip->setPose(extra.get(), 2, far);
        panel->addChild(clip);
        other->setPosition(300, 300);
        root->addChild(other);
    }

    // Every object below the stage, depth first.
    std::vector<DisplayObject*> objects() const {
        std::vector<DisplayObject*> out;
        std::function<void(const Container&)> walk = [&](const Container& c) {
            for (const auto& child : c.children()) {
                out.push_back(child.get());
                if (const Container* inner = child->asContainer()) walk(*inner);
            }
        };
        walk(*stage);
        return out;
    }

    // Measures every box, so that what follows finds them kept.
    void measureAll() const {
        for (DisplayObject* o : objects()) o->hitBoxInParent();
    }

    void expectBoxesHoldTheDrawings(const std::string& after) const {
        for (DisplayObject* o : objects()) {
            const Rect drawn = o->getBounds(o->parent());
            if (!o->visible() || drawn.empty()) continue;
            const Rect box = o->hitBoxInParent();
            EXPECT_TRUE(box.x <= drawn.x + 1e-9 && box.y <= drawn.y + 1e-9 && box.right() >= drawn.right() - 1e-9 &&
                        box.bottom() >= drawn.bottom() - 1e-9)
                << after << ": the box of " << o->path() << " is " << box.x << "," << box.y << " " << box.width << "x"
                << box.height << " but it draws at " << drawn.x << "," << drawn.y << " " << drawn.width << "x"
                << drawn.height;
        }
    }

    Loop loop{Loop::Clock::Virtual};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop, 800, 800);
    std::shared_ptr<Container> root = std::make_shared<Container>();
    std::shared_ptr<Container> panel = std::make_shared<Container>();
    std::shared_ptr<Shape> shape = std::make_shared<Shape>();
    std::shared_ptr<TextField> text = std::make_shared<TextField>();
    std::shared_ptr<Bitmap> picture = std::make_shared<Bitmap>(std::make_shared<BitmapData>(10, 10));
    std::shared_ptr<MovieClip> clip = std::make_shared<MovieClip>();
    std::shared_ptr<Shape> extra = std::make_shared<Shape>();
    std::shared_ptr<Container> other = std::make_shared<Container>();
};

TEST(HitBoxTest, KeptBoxesFollowEveryKindOfChange) {
    struct Change {
        const char* what;
        std::function<void(HitBoxScene&)> make;
    };
    const Change changes[] = {
        {"a shape moved", [](HitBoxScene& t) { t.shape->setPosition(-120, 5); }},
        {"a panel scaled", [](HitBoxScene& t) { t.panel->setScale(2.5); }},
        {"a panel turned", [](HitBoxScene& t) { t.panel->setRotation(30); }},
        {"drawn on through a held drawing",
         [](HitBoxScene& t) {
             Graphics& g = t.shape->graphics();
             t.measureAll();
             g.drawRect(400, 400, 10, 10);
         }},
        {"a drawing taken from another",
         [](HitBoxScene& t) {
             Graphics far;
             far.beginFill(0);
             far.drawRect(-300, -300, 5, 5);
             t.shape->graphics() = far;
         }},
        {"a text box widened", [](HitBoxScene& t) { t.text->setWidth(600); }},
        {"a text fitted to its text",
         [](HitBoxScene& t) {
             t.text->setAutoSize(AutoSize::Left);
             t.text->setText("a much longer line of text than the box had room for");
         }},
        {"a bigger picture", [](HitBoxScene& t) { t.picture->setBitmapData(std::make_shared<BitmapData>(300, 300)); }},
        {"a child added far away",
         [](HitBoxScene& t) {
             auto added = std::make_shared<Shape>();
             added->graphics().beginFill(0);
             added->graphics().drawRect(0, 0, 10, 10);
             added->setPosition(700, -50);
             t.panel->addChild(added);
         }},
        {"a child moved to another parent", [](HitBoxScene& t) { t.other->addChild(t.shape); }},
        {"a scroll window set and moved",
         [](HitBoxScene& t) {
             t.panel->setScrollRect(Rect{0, 0, 20, 20});
             t.measureAll();
             t.panel->setScrollRect(Rect{0, 50, 100, 100});
         }},
        {"a clip's frame with a child of its own", [](HitBoxScene& t) { t.clip->gotoAndStop(2); }},
        {"a hidden child moved, then shown",
         [](HitBoxScene& t) {
             t.shape->setVisible(false);
             t.measureAll();
             t.shape->setPosition(500, 500);
             t.measureAll();
             t.shape->setVisible(true);
         }},
        {"a hidden parent's child moved, then the parent shown",
         [](HitBoxScene& t) {
             t.panel->setVisible(false);
             t.measureAll();
             t.text->setX(-400);
             t.measureAll();
             t.panel->setVisible(true);
         }},
    };
    for (const Change& c : changes) {
        HitBoxScene t;
        t.measureAll();
        c.make(t);
        t.expectBoxesHoldTheDrawings(c.what);
    }
}

TEST(HitBoxTest, APointOnAMovedChildIsHit) {
    HitBoxScene t;
    EXPECT_EQ(t.stage->objectUnder(60, 50), t.panel.get()) << "the shape's press is its panel's";
    t.shape->setPosition(200, 200);
    EXPECT_EQ(t.stage->objectUnder(60, 50), nullptr);
    EXPECT_EQ(t.stage->objectUnder(260, 250), t.panel.get());
}

// A parent that is moved, scaled, turned and scrolled, with a target child and a passive shape below it.
class TransformedParentTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent->setName("P");
        parent->setPosition(100, 50);
        parent->setScale(2);
        parent->setRotation(90);
        parent->setScrollRect(Rect{10, 10, 40, 30});
        auto backdrop = std::make_shared<Shape>();
        backdrop->graphics().beginFill(0x333333);
        backdrop->graphics().drawRect(10, 10, 40, 30);
        parent->addChild(backdrop);
        target->setName("C");
        target->graphics().beginFill(0xFF0000);
        target->graphics().drawRect(40, 20, 20, 10);  // its right half lies outside the scroll window
        parent->addChild(target);
        stage->addChild(parent);
    }

    Loop loop{Loop::Clock::Virtual};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop, 400, 400);
    std::shared_ptr<Container> parent = std::make_shared<Container>();
    std::shared_ptr<Container> target = std::make_shared<Container>();
};

TEST_F(TransformedParentTest, PointsHitOrMissThroughEveryTransform) {
    // A point (px, py) of the parent's space appears on the stage at (100 - 2 (py - 10), 50 + 2 (px - 10)).
    struct Case {
        Point stagePoint;
        const char* expected;
    };
    const Case cases[] = {
        {{70, 120}, "C"},     // (45, 25): on the child, inside the window
        {{90, 60}, "P"},      // (15, 15): only the backdrop shape, which falls to its parent
        {{70, 140}, "none"},  // (55, 25): on the child, but clipped by the window
        {{110, 60}, "none"},  // (15, 5): above the window
        {{35, 125}, "none"},  // (47.5, 42.5): below the window
        {{99, 51}, "P"},      // (10.5, 10.5): just inside the window's corner, which sits at the parent's origin
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nameOf(stage->objectUnder(c.stagePoint.x, c.stagePoint.y)), c.expected)
            << c.stagePoint.x << "," << c.stagePoint.y;
    }
}

TEST_F(TransformedParentTest, HitTestPointUsesBoundsOrShape) {
    // The window bounds the parent; with the shape test, only drawn areas count.
    EXPECT_TRUE(parent->hitTestPoint(90, 60));
    EXPECT_TRUE(parent->hitTestPoint(90, 60, true));
    EXPECT_FALSE(parent->hitTestPoint(70, 140));
    EXPECT_TRUE(target->hitTestPoint(70, 120, true));
    EXPECT_TRUE(target->hitTestPoint(70, 140));         // its bounds reach past the window...
    EXPECT_FALSE(target->hitTestPoint(70, 140, true));  // ...but what is clipped away is not there to hit
    EXPECT_FALSE(target->hitTestPoint(90, 60, true));   // (15, 15): the backdrop, not the child
}

// A button-like container with a text field, a shape and a bitmap in it, over a backdrop shape in a root.
struct MouseScene {
    MouseScene() {
        root->setName("R");
        auto backdrop = std::make_shared<Shape>();
        backdrop->graphics().beginFill(0);
        backdrop->graphics().drawRect(0, 0, 300, 300);
        root->addChild(backdrop);

        button->setName("B");
        button->graphics().beginFill(0x0000FF);
        button->graphics().drawRect(0, 0, 100, 100);
        root->addChild(button);

        label->setName("T");
        label->setPosition(10, 10);
        label->setWidth(30);
        label->setHeight(30);
        button->addChild(label);

        icon->setName("S");
        icon->setPosition(50, 50);
        icon->graphics().beginFill(0xFFFFFF);
        icon->graphics().drawRect(0, 0, 20, 20);
        button->addChild(icon);

        picture->setName("I");
        picture->setPosition(0, 200);
        picture->setBitmapData(std::make_shared<BitmapData>(20, 20));
        button->addChild(picture);
        stage->addChild(root);
    }

    Loop loop{Loop::Clock::Virtual};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop, 400, 400);
    std::shared_ptr<Container> root = std::make_shared<Container>();
    std::shared_ptr<Container> button = std::make_shared<Container>();
    std::shared_ptr<TextField> label = std::make_shared<TextField>();
    std::shared_ptr<Shape> icon = std::make_shared<Shape>();
    std::shared_ptr<Bitmap> picture = std::make_shared<Bitmap>();
};

TEST(MouseRulesTest, WhoTakesThePointer) {
    struct Case {
        const char* setup;
        std::function<void(MouseScene&)> apply;
        const char* onLabel;
        const char* onIcon;
        const char* onPicture;
        const char* onButton;
    };
    const Case cases[] = {
        {"defaults", [](MouseScene&) {}, "T", "B", "B", "B"},
        {"button keeps its children", [](MouseScene& t) { t.button->setMouseChildren(false); }, "B", "B", "B", "B"},
        {"button not enabled", [](MouseScene& t) { t.button->setMouseEnabled(false); }, "T", "R", "R", "R"},
        {"button takes no mouse at all",
         [](MouseScene& t) {
             t.button->setMouseEnabled(false);
             t.button->setMouseChildren(false);
         },
         "R", "R", "R", "R"},
        {"label not enabled", [](MouseScene& t) { t.label->setMouseEnabled(false); }, "B", "B", "B", "B"},
        {"button hidden", [](MouseScene& t) { t.button->setVisible(false); }, "R", "R", "R", "R"},
        {"root not enabled", [](MouseScene& t) { t.root->setMouseEnabled(false); }, "T", "B", "B", "B"},
    };
    for (const Case& c : cases) {
        MouseScene fresh;
        c.apply(fresh);
        EXPECT_EQ(nameOf(fresh.stage->objectUnder(20, 20)), c.onLabel) << c.setup;
        EXPECT_EQ(nameOf(fresh.stage->objectUnder(60, 60)), c.onIcon) << c.setup;
        EXPECT_EQ(nameOf(fresh.stage->objectUnder(10, 210)), c.onPicture) << c.setup;
        EXPECT_EQ(nameOf(fresh.stage->objectUnder(90, 10)), c.onButton) << c.setup;
    }
    // Off everything but the backdrop, and off the stage's content entirely.
    MouseScene s;
    EXPECT_EQ(nameOf(s.stage->objectUnder(250, 250)), "R");
    EXPECT_EQ(nameOf(s.stage->objectUnder(350, 350)), "none");
}

TEST(MouseRulesTest, TappableFollowsListenersButtonsAndReach) {
    MouseScene s;
    auto& icon = s.icon;
    auto& label = s.label;
    auto& button = s.button;
    auto& root = s.root;
    EXPECT_FALSE(icon->tappable());
    EXPECT_FALSE(label->tappable());
    auto tap = button->on(events::click, [](Event&) {});
    EXPECT_TRUE(icon->tappable());
    EXPECT_TRUE(label->tappable());
    EXPECT_TRUE(button->tappable());
    EXPECT_FALSE(root->tappable());  // a listener below does not make the parent a button

    button->setMouseEnabled(false);
    EXPECT_FALSE(icon->tappable());  // its hit falls to a container that takes no mouse
    EXPECT_TRUE(label->tappable());  // the label still takes it and the click bubbles to the listener
    button->setMouseChildren(false);
    EXPECT_FALSE(label->tappable());
    button->setMouseEnabled(true);
    EXPECT_TRUE(label->tappable());  // the button answers for its children
    tap.disconnect();
    EXPECT_FALSE(label->tappable());

    button->setButtonMode(true);
    EXPECT_TRUE(icon->tappable());
    button->setVisible(false);
    EXPECT_FALSE(icon->tappable());
}

TEST(MouseRulesTest, AStageListenerDoesNotMakeEverythingTappable) {
    MouseScene s;
    auto anywhere = s.stage->on(events::mouseDown, [](Event&) {});
    EXPECT_FALSE(s.label->tappable());
}

// A marker of any kind drawn over a button, both in one panel that listens for presses, as a selection marker slides
// over the buttons of a panel: a marker that takes no mouse must let a press through to the button beneath it.
TEST(MouseRulesTest, AnObjectThatTakesNoMouseLetsThePressThroughToWhatLiesBeneath) {
    struct Case {
        const char* kind;
        std::function<std::shared_ptr<DisplayObject>()> make;
    };
    const Case cases[] = {
        {"shape",
         [] {
             auto s = std::make_shared<Shape>();
             s->graphics().beginFill(0xFFFFFF);
             s->graphics().drawRect(0, 0, 40, 40);
             return s;
         }},
        {"bitmap", [] { return std::make_shared<Bitmap>(std::make_shared<BitmapData>(40, 40)); }},
        {"text field",
         [] {
             auto t = std::make_shared<TextField>();
             t->setWidth(40);
             t->setHeight(40);
             return t;
         }},
        {"container",
         [] {
             auto c = std::make_shared<Container>();
             c->graphics().beginFill(0xFFFFFF);
             c->graphics().drawRect(0, 0, 40, 40);
             return c;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Loop loop{Loop::Clock::Virtual};
        auto stage = std::make_shared<Stage>(loop, 400, 400);
        auto panel = std::make_shared<Container>();
        panel->setName("panel");
        auto button = std::make_shared<Container>();
        button->setName("button");
        button->graphics().beginFill(0x0000FF);
        button->graphics().drawRect(0, 0, 100, 100);
        panel->addChild(button);
        auto marker = c.make();
        marker->setName("marker");
        marker->setPosition(10, 10);
        panel->addChild(marker);
        stage->addChild(panel);
        int pressesOnButton = 0;
        auto heard = button->on(events::click, [&](Event&) { ++pressesOnButton; });
        auto panelHears = panel->on(events::mouseDown, [](Event&) {});

        // Taking the mouse, the marker catches the press: for the panel when it is a shape or a bitmap.
        const std::string catcher = nameOf(stage->objectUnder(30, 30));
        EXPECT_TRUE(catcher == "marker" || catcher == "panel") << catcher;
        EXPECT_TRUE(marker->tappable());
        marker->setMouseEnabled(false);
        EXPECT_EQ(nameOf(stage->objectUnder(30, 30)), "button");
        // A container that takes no mouse still passes taps on to its children, so it stays tappable.
        if (!marker->asContainer()) {
            EXPECT_FALSE(marker->tappable()) << "a press on it is the button's";
        }
        stage->mouseDown(30, 30);
        stage->mouseUp(30, 30);
        EXPECT_EQ(pressesOnButton, 1);
        EXPECT_EQ(nameOf(stage->objectUnder(90, 90)), "button") << "off the marker nothing changed";
    }
}

TEST(MouseRulesTest, AContainerThatKeepsItsChildrenAnswersForAllTheyDraw) {
    MouseScene s;
    s.button->setMouseChildren(false);
    s.label->setMouseEnabled(false);
    s.icon->setMouseEnabled(false);
    s.picture->setMouseEnabled(false);
    EXPECT_EQ(nameOf(s.stage->objectUnder(20, 20)), "B");
    EXPECT_EQ(nameOf(s.stage->objectUnder(60, 60)), "B");
    EXPECT_EQ(nameOf(s.stage->objectUnder(10, 210)), "B") << "the picture lies outside the button's own drawing";
}

TEST(ButtonHitTest, DisabledButtonTakesNoPress) {
    Loop loop{Loop::Clock::Virtual};
    auto stage = std::make_shared<Stage>(loop, 200, 200);
    auto button = std::make_shared<Button>();
    button->graphics().beginFill(0);
    button->graphics().drawRect(0, 0, 50, 50);
    auto caption = std::make_shared<TextField>();
    button->addChild(caption);
    stage->addChild(button);
    EXPECT_TRUE(caption->tappable());
    button->setEnabled(false);
    EXPECT_EQ(stage->objectUnder(10, 10), nullptr);
    EXPECT_FALSE(caption->tappable());
    button->setEnabled(true);
    EXPECT_EQ(stage->objectUnder(10, 10), caption.get());
}

}  // namespace
}  // namespace platform
