// Event dispatch in the tree: bubbling, stopping, listeners that change the tree, stage membership, clicks and
// enter-frame events.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Container.h"
#include "platform/display/Stage.h"

namespace platform {
namespace {

// Makes a container that the tests can recognise by name in their logs. With a positive width it
// also gets a filled rectangle at its own origin, so the pointer can hit it. Without one it draws
// nothing and is hit only through its children, and the height is ignored.
std::shared_ptr<Container> named(const std::string& name, double w = 0, double h = 0) {
    auto c = std::make_shared<Container>();
    c->setName(name);
    if (w > 0) {
        c->graphics().beginFill(0);
        c->graphics().drawRect(0, 0, w, h);
    }
    return c;
}

// stage > a > b > c, with c drawn at stage (100, 100) to (140, 140) and a scaled by 2.
class ChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        a->setPosition(50, 50);
        a->setScale(2);
        stage->addChild(a);
        a->addChild(b);
        b->addChild(c);
        // In stage space the corner lies at 50 + 2 * 25 = 100, and the 20 units of c's side cover
        // 40, which gives the range 100 to 140 on both axes.
        c->setPosition(25, 25);
        stage->setName("stage");
        // The casts give the list one element type, since a list of Stage and Container pointers
        // has none to deduce.
        for (DisplayObject* o : {static_cast<DisplayObject*>(stage.get()), static_cast<DisplayObject*>(a.get()),
                                 static_cast<DisplayObject*>(b.get()), static_cast<DisplayObject*>(c.get())}) {
            listeners += o->on(events::mouseDown, [this](Event& e) {
                // The three vectors grow together, so index i describes the i-th listener called.
                // currentTarget is the object whose listener is running, while target stays the
                // object that was hit.
                heard.push_back(e.currentTarget->name());
                targets.push_back(e.target->name());
                locals.push_back({e.localX, e.localY});
            });
        }
    }

    // Declared before the stage, because members are initialised in declaration order and the
    // stage is built from the loop. The loop is also destroyed after it.
    Loop loop{Loop::Clock::Virtual};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop, 400, 400);
    std::shared_ptr<Container> a = named("a");
    std::shared_ptr<Container> b = named("b");
    std::shared_ptr<Container> c = named("c", 20, 20);
    // Holds the subscriptions for the length of the test; dropping them would silence the log.
    Connections listeners;
    std::vector<std::string> heard;
    std::vector<std::string> targets;
    std::vector<Point> locals;
};

TEST_F(ChainTest, MouseEventsBubbleWithLocalCoordinatesPerListener) {
    EXPECT_EQ(stage->mouseDown(110, 120), c.get());
    EXPECT_EQ(heard, (std::vector<std::string>{"c", "b", "a", "stage"}));
    EXPECT_EQ(targets, (std::vector<std::string>{"c", "c", "c", "c"}));
    ASSERT_EQ(locals.size(), 4u);
    EXPECT_DOUBLE_EQ(locals[0].x, 5);  // (110 - 50) / 2 - 25
    // (120 - 50) / 2 - 25 = 10.
    EXPECT_DOUBLE_EQ(locals[0].y, 10);
    // (110 - 50) / 2 = 30. No position of c is subtracted here, because a is its ancestor.
    EXPECT_DOUBLE_EQ(locals[2].x, 30);  // in a's space
    EXPECT_DOUBLE_EQ(locals[3].x, 110);
    EXPECT_DOUBLE_EQ(locals[3].y, 120);
}

TEST_F(ChainTest, StopPropagationEndsAfterTheCurrentObject) {
    // Connected after the fixture's listener on b, so b is already in the log when the event is
    // stopped. What is cut off is the rest of the route, a and stage.
    auto second = b->on(events::mouseDown, [](Event& e) { e.stopPropagation(); });
    stage->mouseDown(110, 120);
    EXPECT_EQ(heard, (std::vector<std::string>{"c", "b"}));
}

TEST_F(ChainTest, NonBubblingEventsStayOnTheTarget) {
    // The same type as a real press, so the listeners on b, a and stage would log it if it
    // bubbled.
    Event e(events::mouseDown, false);
    c->dispatchEvent(e);
    EXPECT_EQ(heard, (std::vector<std::string>{"c"}));
    EXPECT_EQ(e.target, c.get());
}

TEST_F(ChainTest, ListenerThatDestroysItsOwnBranchDoesNotBreakTheDispatch) {
    // The only owners of b and c go away inside c's listener; the rest of the route still hears the event.
    std::weak_ptr<Container> watchB = b, watchC = c;
    // A plain pointer, taken before b is reset. Capturing the shared pointer in the listener would
    // keep the branch alive and defeat the test.
    DisplayObject* branch = b.get();
    auto remover = c->on(events::mouseDown, [this, branch](Event&) { a->removeChild(branch); });
    // After these two resets a's child list is the owner of b, and b's is the owner of c, so the
    // removal inside the listener releases both.
    b.reset();
    c.reset();
    EXPECT_EQ(stage->mouseDown(110, 120), nullptr);  // its target did not survive the dispatch
    EXPECT_EQ(heard, (std::vector<std::string>{"c", "b", "a", "stage"}));
    // The route could still be named in full after the removal, so its objects lived through the
    // dispatch. Once it is over, nothing may hold on to them.
    EXPECT_TRUE(watchB.expired());
    EXPECT_TRUE(watchC.expired());
    EXPECT_EQ(a->numChildren(), 0);
}

TEST_F(ChainTest, ListenerThatRemovesItselfFromTheTreeStillBubblesTheOldRoute) {
    // Here the fixture still owns c, so only the parent link is lost. The route must therefore be
    // settled before the first listener runs, as walking up from c afterwards would find no
    // parent.
    auto remover = c->on(events::mouseDown, [this](Event&) { c->removeFromParent(); });
    stage->mouseDown(110, 120);
    EXPECT_EQ(heard, (std::vector<std::string>{"c", "b", "a", "stage"}));
    EXPECT_EQ(c->parent(), nullptr);
}

TEST(StageMembershipTest, AddedAndRemovedReachEveryDescendant) {
    Loop loop{Loop::Clock::Virtual};
    auto stage = std::make_shared<Stage>(loop, 100, 100);
    auto holder = named("holder");
    stage->addChild(holder);
    auto top = named("top");
    auto mid = named("mid");
    auto leaf = named("leaf");
    top->addChild(mid);
    mid->addChild(leaf);

    std::vector<std::string> log;
    Connections c;
    for (const auto& o : {top, mid, leaf}) {
        // Copied into each lambda by value, because the listeners run long after this loop
        // variable is gone.
        const std::string name = o->name();
        c += o->on(events::addedToStage, [&log, name](Event&) { log.push_back("+" + name); });
        c += o->on(events::removedFromStage, [&log, name](Event& e) {
            // Still on the stage while this goes out.
            log.push_back("-" + name + (e.target->stage() ? "@stage" : ""));
        });
        // Logs both the object that was added and the one that hears of it, so bubbling would show
        // up as extra entries with different names after the @.
        c += o->on(events::added, [&log, name](Event& e) { log.push_back("added:" + e.target->name() + "@" + name); });
    }
    c += holder->on(events::removed, [&log](Event& e) { log.push_back("removed:" + e.target->name() + "@holder"); });

    auto offStage = named("offStage");
    offStage->addChild(top);
    // The new parent is not on a stage, so nobody is told of joining one. mid and leaf stay silent
    // because the event starts at top and travels upward, not down to the children.
    EXPECT_EQ(log, (std::vector<std::string>{"added:top@top"}));
    log.clear();

    holder->addChild(top);  // moved from an unattached parent onto the stage
    // Adding an object that already has a parent moves it. No removedFromStage entry appears, as
    // top was not on a stage before, and the stage notices follow the added event, parents before
    // children.
    EXPECT_EQ(log, (std::vector<std::string>{"added:top@top", "+top", "+mid", "+leaf"}));
    log.clear();

    holder->removeChild(top.get());
    // The removed event goes out first and still reaches holder, the parent being left. The stage
    // notices then follow from top down to leaf.
    EXPECT_EQ(log, (std::vector<std::string>{"removed:top@holder", "-top@stage", "-mid@stage", "-leaf@stage"}));
    EXPECT_EQ(leaf->stage(), nullptr);
    log.clear();

    // A child added below an object already on the stage joins it too.
    holder->addChild(top);
    log.clear();
    auto late = named("late");
    bool lateJoined = false;
    c += late->on(events::addedToStage, [&](Event&) { lateJoined = true; });
    leaf->addChild(late);
    EXPECT_TRUE(lateJoined);
    EXPECT_EQ(late->stage(), stage.get());
}

// Only the deepest object of a subtree listens, its listener set up at different moments of the subtree's making.
// Subtrees where nothing listens are passed over when they join or leave the stage, so what each object knows of
// the listeners below it must follow every change.
TEST(StageMembershipTest, AListenerDeepInASubtreeHearsItHoweverTheSubtreeWasMade) {
    // Three objects, still unattached, plus a log of what leaf hears. The listeners capture this,
    // so a Tree must stay where it is once listen has been called. The connections are declared
    // last and so end before the log and the objects go.
    struct Tree {
        std::shared_ptr<Container> top = named("top");
        std::shared_ptr<Container> mid = named("mid");
        std::shared_ptr<Container> leaf = named("leaf");
        std::vector<std::string> heard;
        Connections listening;
        void listen() {
            listening += leaf->on(events::addedToStage, [this](Event&) { heard.push_back("+"); });
            listening += leaf->on(events::removedFromStage, [this](Event&) { heard.push_back("-"); });
        }
    };
    struct Case {
        const char* how;
        std::function<void(Tree&)> make;
    };
    const Case cases[] = {
        {"listening before it had a parent",
         [](Tree& t) {
             // leaf already listens when it is attached, so each addChild has to pass that
             // knowledge up to the new parent.
             t.listen();
             t.mid->addChild(t.leaf);
             t.top->addChild(t.mid);
         }},
        {"listening once the subtree was whole",
         [](Tree& t) {
             t.top->addChild(t.mid);
             t.mid->addChild(t.leaf);
             // The links exist already, so connecting must reach up through mid to top by itself.
             t.listen();
         }},
        {"moved from another subtree",
         [](Tree& t) {
             // A temporary parent that is destroyed when this lambda returns. leaf starts
             // listening below it, so the move must carry what is known of that listener over to
             // mid and, through it, to top.
             auto elsewhere = named("elsewhere");
             elsewhere->addChild(t.leaf);
             t.listen();
             t.top->addChild(t.mid);
             t.mid->addChild(t.leaf);
         }},
        {"listening again after it had stopped",
         [](Tree& t) {
             t.top->addChild(t.mid);
             t.mid->addChild(t.leaf);
             t.listen();
             // Ends both subscriptions, so the ancestors must go from knowing of a listener to
             // knowing of none and back again.
             t.listening.clear();
             t.listen();
         }},
        {"listening from inside the added event",
         [](Tree& t) {
             t.top->addChild(t.mid);
             t.mid->addChild(t.leaf);
             // This fires during the later stage->addChild(t.top), before the stage notices go
             // out. The listener set up here must still hear that same joining, so the decision to
             // pass over a subtree cannot be made before the added event.
             t.listening += t.top->on(events::added, [&t](Event& e) {
                 if (e.target == t.top.get() && t.heard.empty()) t.listen();
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case gets its own loop, stage and tree, so no listener or log entry carries over
        // from the one before.
        Loop loop{Loop::Clock::Virtual};
        auto stage = std::make_shared<Stage>(loop, 100, 100);
        Tree t;
        c.make(t);
        stage->addChild(t.top);
        stage->removeChild(t.top.get());
        EXPECT_EQ(t.heard, (std::vector<std::string>{"+", "-"}));
    }

    // Once the last listener is gone, nothing is heard, and another branch's listener is not lost with it.
    Loop loop{Loop::Clock::Virtual};
    auto stage = std::make_shared<Stage>(loop, 100, 100);
    Tree t;
    t.top->addChild(t.mid);
    t.mid->addChild(t.leaf);
    t.listen();
    auto side = named("side");
    t.top->addChild(side);
    int sideHeard = 0;
    auto sideListens = side->on(events::addedToStage, [&](Event&) { ++sideHeard; });
    // Takes away leaf's listeners but not side's. top stands above both, so it must still count as
    // having a listener below it.
    t.listening.clear();
    stage->addChild(t.top);
    EXPECT_TRUE(t.heard.empty());
    EXPECT_EQ(sideHeard, 1);
    // A listener that starts another object listening during the dispatch: that object, later in the walk, hears it.
    stage->removeChild(t.top.get());
    Connections late;
    // At the start of the next walk nothing below mid listens. Whether to pass over mid must be
    // decided when the walk gets to it, after side's listener has run.
    auto starter = side->on(events::addedToStage, [&](Event&) {
        // The connection goes into late, outside the lambda, so that it is still alive when the
        // walk reaches leaf.
        if (t.heard.empty()) late += t.leaf->on(events::addedToStage, [&](Event&) { t.heard.push_back("late"); });
    });
    t.top->setChildIndex(side.get(), 0);  // side comes before mid, and so before leaf
    stage->addChild(t.top);
    EXPECT_EQ(t.heard, (std::vector<std::string>{"late"}));
}

// A panel with two buttons, and another button outside the panel.
class ClickTest : public ::testing::Test {
protected:
    // In stage space left covers (0, 0) to (50, 50), right (100, 0) to (150, 50) and other (0,
    // 200) to (50, 250). The panel draws nothing itself and is hit through its buttons.
    void SetUp() override {
        stage->addChild(panel);
        panel->addChild(left);
        panel->addChild(right);
        right->setX(100);
        stage->addChild(other);
        other->setY(200);
        for (const auto& o : {panel, left, right, other}) {
            clicks += o->on(events::click, [this](Event& e) {
                // A button's click may also be heard by the panel, so only the target's own
                // listener writes it down. The stage is not in this list, so an empty log means
                // that none of these four objects was the target of a click.
                if (e.currentTarget == e.target) clicked.push_back(e.target->name());
            });
        }
    }

    Loop loop{Loop::Clock::Virtual};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop, 400, 400);
    std::shared_ptr<Container> panel = named("panel");
    std::shared_ptr<Container> left = named("left", 50, 50);
    std::shared_ptr<Container> right = named("right", 50, 50);
    std::shared_ptr<Container> other = named("other", 50, 50);
    Connections clicks;
    std::vector<std::string> clicked;
};

TEST_F(ClickTest, ClickGoesToTheDeepestObjectHoldingPressAndRelease) {
    struct Case {
        Point press, release;
        const char* expected;  // "" for no click
    };
    // A press on left at (10, 10) and a release on right at (110, 10) share the panel as their
    // nearest common ancestor, so the click goes there.
    const Case cases[] = {
        {{10, 10}, {40, 40}, "left"},    // same object
        {{10, 10}, {110, 10}, "panel"},  // two buttons of one panel
        {{10, 10}, {10, 210}, ""},       // only the stage holds both
        {{10, 10}, {300, 300}, ""},      // released on nothing
        {{300, 300}, {10, 10}, ""},      // pressed on nothing
    };
    for (const Case& c : cases) {
        clicked.clear();
        stage->mouseDown(c.press.x, c.press.y);
        stage->mouseUp(c.release.x, c.release.y);
        // An empty expected text stands for an empty list, not for a list holding one empty name.
        const std::vector<std::string> expected =
            *c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
        EXPECT_EQ(clicked, expected) << c.press.x << "," << c.press.y << " to " << c.release.x << "," << c.release.y;
    }
}

TEST_F(ClickTest, NoClickWhenThePressedObjectLeftTheStage) {
    stage->mouseDown(10, 10);
    // The release point lies on right, which would give the panel a click if left were still
    // there, as the table above shows. Removing the pressed object cancels that click too.
    panel->removeChild(left.get());
    stage->mouseUp(110, 10);
    EXPECT_TRUE(clicked.empty());
}

TEST_F(ClickTest, RollOutReachesEveryObjectThePointerLeft) {
    std::vector<std::string> outs;
    for (const auto& o : {panel, left, right}) {
        // The panel listens as well, yet leaving left alone logs only left, so this event goes to
        // each object that was left rather than bubbling up from one.
        clicks += o->on(events::rollOut, [&outs](Event& e) { outs.push_back(e.currentTarget->name()); });
    }
    stage->mouseMove(10, 10);
    stage->mouseMove(20, 20);
    EXPECT_TRUE(outs.empty());
    stage->mouseMove(110, 10);  // from left to right: the panel still holds the pointer
    EXPECT_EQ(outs, (std::vector<std::string>{"left"}));
    stage->mouseMove(10, 210);
    // The pointer leaves right and the panel in one move, and the inner object is told first.
    EXPECT_EQ(outs, (std::vector<std::string>{"left", "right", "panel"}));
}

TEST(StageInputTest, KeysAndResizeGoToTheStage) {
    Loop loop{Loop::Clock::Virtual};
    Stage stage(loop, 800, 600);
    EXPECT_TRUE(stage.landscape());
    std::vector<int> keys;
    int resizes = 0;
    auto k = stage.on(events::keyDown, [&](Event& e) { keys.push_back(e.keyCode); });
    // Stored with a minus sign so that one list shows both the kind of each key event and their
    // order.
    auto u = stage.on(events::keyUp, [&](Event& e) { keys.push_back(-e.keyCode); });
    auto r = stage.on(events::resize, [&](Event&) { ++resizes; });
    stage.keyDown(keys::back);
    stage.keyUp(keys::back);
    stage.resize(600, 800);
    EXPECT_EQ(keys, (std::vector<int>{keys::back, -keys::back}));
    EXPECT_EQ(resizes, 1);
    EXPECT_FALSE(stage.landscape());
    EXPECT_EQ(stage.stageWidth(), 600);
}

TEST(EnterFrameTest, ReachesListenersOnLoopFramesUntilTheirConnectionDies) {
    Loop loop{Loop::Clock::Virtual};
    Stage stage(loop, 100, 100);
    EXPECT_FALSE(loop.nextDue().has_value());  // nobody listens: the loop sleeps

    auto onStage = named("onStage");
    auto offStage = named("offStage");  // objects off the stage get frames too
    stage.addChild(onStage);
    int onCount = 0, offCount = 0;
    // Held by a pointer so that the test can destroy the connection at a chosen moment. The other
    // one is ended by disconnect, so both ways of ending are covered.
    auto a = std::make_unique<Connection>(onStage->on(events::enterFrame, [&](Event& e) {
        EXPECT_EQ(e.target, onStage.get());
        ++onCount;
    }));
    auto b = offStage->on(events::enterFrame, [&](Event&) { ++offCount; });

    const auto before = loop.frameCount();
    loop.advance(0.5);
    // Taken from the loop's own counter, so the checks demand one call per frame without fixing an
    // exact frame rate. The lower limit of 30 in half a second means at least 60 per second.
    const auto frames = static_cast<int>(loop.frameCount() - before);
    EXPECT_GE(frames, 30);
    EXPECT_EQ(onCount, frames);
    EXPECT_EQ(offCount, frames);

    a.reset();
    loop.advance(0.5);
    EXPECT_EQ(onCount, frames);
    // Frames go on after one listener ends, because the other one still needs them.
    EXPECT_GT(offCount, frames);

    b.disconnect();
    const int offAfter = offCount;
    // With the last listener gone the loop has nothing due, so advancing it by a whole second
    // makes no further calls.
    EXPECT_FALSE(loop.nextDue().has_value());
    loop.advance(1);
    EXPECT_EQ(offCount, offAfter);
}

TEST(EnterFrameTest, ObjectDestroyedWhileListeningIsNotCalled) {
    Loop loop{Loop::Clock::Virtual};
    Stage stage(loop, 100, 100);
    int count = 0;
    Connection survivor;
    {
        auto temporary = named("temporary");
        survivor = temporary->on(events::enterFrame, [&](Event&) { ++count; });
        loop.advance(0.1);
    }
    const int atDeath = count;
    // Makes sure that the listener was really being called before its object died; otherwise the
    // final comparison would hold for a listener that never worked.
    EXPECT_GT(atDeath, 0);
    loop.advance(0.5);  // the connection outlived its object; nothing may run
    EXPECT_EQ(count, atDeath);
}

}  // namespace
}  // namespace platform
