// Transforms, bounds and point conversion of the display tree.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/display/Container.h"
#include "platform/display/Geometry.h"

namespace platform {
namespace {

// Tolerance for rounding, since rotations go through sines and cosines and seldom give exact
// results.
constexpr double kEps = 1e-9;

// Compares the four values one by one, so a failure shows which of them is off.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
    EXPECT_NEAR(actual.width, expected.width, kEps);
    EXPECT_NEAR(actual.height, expected.height, kEps);
}

// Makes a shape filled from its own origin, so its untransformed bounds are exactly (0, 0, w, h)
// and expected values follow from the transform alone.
std::shared_ptr<Shape> box(double w, double h) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0xFFFFFF);
    s->graphics().drawRect(0, 0, w, h);
    return s;
}

TEST(MatrixTest, ScalesThenRotatesClockwiseThenTranslates) {
    const Matrix m = Matrix::transform(10, 20, 2, 3, 90);
    // (1, 0) scaled to (2, 0), turned clockwise (y down) to (0, 2), moved by (10, 20).
    const Point p = m.apply(Point{1, 0});
    EXPECT_NEAR(p.x, 10, kEps);
    EXPECT_NEAR(p.y, 22, kEps);
    const Point q = m.apply(Point{0, 1});  // (0, 3) turns to (-3, 0)
    EXPECT_NEAR(q.x, 7, kEps);
    EXPECT_NEAR(q.y, 20, kEps);
}

TEST(MatrixTest, InverseAndProductUndoEachOther) {
    const Matrix outer = Matrix::transform(5, -7, 1.5, 0.5, 33);
    const Matrix inner = Matrix::transform(-2, 4, 3, 2, -71);
    const Point p{12.5, -3.25};
    // The product applies the right-hand matrix first. Both matrices rotate and scale unevenly, so
    // swapping them would give a different point.
    const Point viaProduct = (outer * inner).apply(p);
    const Point stepwise = outer.apply(inner.apply(p));
    EXPECT_NEAR(viaProduct.x, stepwise.x, kEps);
    EXPECT_NEAR(viaProduct.y, stepwise.y, kEps);
    const Point back = (outer * inner).inverted().apply(viaProduct);
    EXPECT_NEAR(back.x, p.x, kEps);
    EXPECT_NEAR(back.y, p.y, kEps);
}

TEST(MatrixTest, CollapsedTransformMapsNothingInside) {
    // A horizontal scale of 0 squeezes the plane onto a line, so there is no true inverse. The
    // point that comes back must lie outside even this large rectangle, which keeps a flattened
    // object from seeming to contain anything.
    const Matrix flat = Matrix::transform(0, 0, 0, 1, 0);
    const Point p = flat.inverted().apply(Point{0, 0});
    EXPECT_FALSE((Rect{-1000, -1000, 2000, 2000}.contains(p)));
}

TEST(RectTest, UnionIgnoresEmptyAndIntersectionCanBeEmpty) {
    const Rect a{0, 0, 10, 10};
    // If the empty rectangle counted, its position would stretch the result out to (50, 50).
    expectRect(a.united(Rect{50, 50, 0, 0}), a);
    expectRect(Rect{}.united(a), a);
    // x runs from 0 to 15 and y from -5 to 10, so both sides are 15.
    expectRect(a.united(Rect{5, -5, 10, 10}), Rect{0, -5, 15, 15});
    expectRect(a.intersected(Rect{5, 5, 10, 10}), Rect{5, 5, 5, 5});
    EXPECT_TRUE(a.intersected(Rect{20, 20, 5, 5}).empty());
}

TEST(BoundsTest, ChildUnderRotationAndScaleInParentSpace) {
    auto parent = std::make_shared<Container>();
    auto child = box(100, 50);
    parent->addChild(child);
    child->setPosition(10, 20);
    child->setScale(2);
    child->setRotation(90);
    // 200 x 100 turned a quarter clockwise spans x in [-100, 0], y in [0, 200], then moves by (10, 20).
    expectRect(child->getBounds(parent.get()), Rect{-90, 20, 100, 200});
    expectRect(parent->getBounds(), Rect{-90, 20, 100, 200});
    // Width and height are measured in the parent's space. After the quarter turn the child's
    // scaled height of 100 is its width, and its scaled width of 200 is its height.
    EXPECT_NEAR(child->width(), 100, kEps);
    EXPECT_NEAR(child->height(), 200, kEps);
    // Its own space is untouched by its transform.
    expectRect(child->getBounds(), Rect{0, 0, 100, 50});
}

TEST(BoundsTest, WidthAndHeightSettersScale) {
    struct Case {
        double scale, rotation, newWidth, newHeight, scaleX, scaleY;
    };
    // The wanted size is set against the current one, not against a scale of 1. In the second row
    // the box is 200 wide at scale 2, so asking for 100 halves the scale to 1. In the third it
    // starts 50 by 12.5 at scale 0.5, so 100 by 50 needs scales of 1 and 2.
    const Case cases[] = {
        {1, 0, 50, 100, 0.5, 4},    // a 100 x 25 box
        {2, 0, 100, 25, 1, 1},      // starts 200 x 50
        {0.5, 180, 100, 50, 1, 2},  // a half turn keeps width horizontal
    };
    for (const Case& c : cases) {
        auto s = box(100, 25);
        s->setScale(c.scale);
        s->setRotation(c.rotation);
        s->setWidth(c.newWidth);
        s->setHeight(c.newHeight);
        EXPECT_NEAR(s->scaleX(), c.scaleX, kEps) << "scale " << c.scale << " rotation " << c.rotation;
        EXPECT_NEAR(s->scaleY(), c.scaleY, kEps) << "scale " << c.scale << " rotation " << c.rotation;
        EXPECT_NEAR(s->width(), c.newWidth, kEps);
        EXPECT_NEAR(s->height(), c.newHeight, kEps);
    }
    // Nothing to scale: an empty object keeps its scale.
    auto empty = std::make_shared<Shape>();
    // The current width is 0, so no factor could reach 40 and dividing by it has to be avoided.
    empty->setWidth(40);
    EXPECT_EQ(empty->scaleX(), 1);
}

TEST(BoundsTest, InvisibleChildrenDoNotCount) {
    auto parent = std::make_shared<Container>();
    auto shown = box(10, 10);
    auto hidden = box(500, 500);
    // Counting this one would make the bounds 500 by 500.
    hidden->setVisible(false);
    parent->addChild(shown);
    parent->addChild(hidden);
    expectRect(parent->getBounds(), Rect{0, 0, 10, 10});
}

TEST(BoundsTest, ScrollWindowIsTheBoundsWhateverTheContent) {
    auto parent = std::make_shared<Container>();
    auto window = std::make_shared<Container>();
    parent->addChild(window);
    window->addChild(box(1000, 1000));
    window->setPosition(30, 40);
    // The rectangle is given in the window's own coordinates. Its corner (200, 100) is what
    // appears at the position (30, 40), so the content shifts by (-200, -100) first.
    window->setScrollRect(Rect{200, 100, 50, 60});
    expectRect(window->getBounds(), Rect{200, 100, 50, 60});
    // Seen from the parent, the window's corner sits at the object's position.
    expectRect(window->getBounds(parent.get()), Rect{30, 40, 50, 60});
    EXPECT_NEAR(window->width(), 50, kEps);
    // Content smaller than the window still gives the whole window.
    window->removeChildren();
    window->addChild(box(5, 5));
    expectRect(window->getBounds(parent.get()), Rect{30, 40, 50, 60});
}

TEST(PointConversionTest, RoundTripThroughNestedTransformsAndScrollWindow) {
    auto root = std::make_shared<Container>();
    auto middle = std::make_shared<Container>();
    auto leaf = std::make_shared<Container>();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setPosition(100, 50);
    root->setScale(1.5);
    middle->setRotation(30);
    // Shifts what lies below middle by (20, -10) before its rotation applies, so both conversion
    // directions must take account of it.
    middle->setScrollRect(Rect{-20, 10, 300, 300});
    leaf->setPosition(7, -3);
    leaf->setScaleX(0.5);
    leaf->setScaleY(2);
    leaf->setRotation(-110);

    // The last sample lands outside the scroll window, which shows that conversion does not clip.
    const Point samples[] = {{0, 0}, {10, 0}, {-33.5, 12}, {250, -400}};
    for (const Point& p : samples) {
        const Point global = leaf->localToGlobal(p);
        const Point back = leaf->globalToLocal(global);
        // Looser than kEps, because rounding errors build up through three levels of transforms
        // and their inverses.
        EXPECT_NEAR(back.x, p.x, 1e-7);
        EXPECT_NEAR(back.y, p.y, 1e-7);
    }
    // The scroll window shifts content: the window's corner lands on the object's origin.
    const Point corner = middle->localToGlobal(Point{-20, 10});
    // middle has no position of its own, so its origin is the root's position, (100, 50).
    EXPECT_NEAR(corner.x, 100, kEps);
    EXPECT_NEAR(corner.y, 50, kEps);
    // One step checked by hand: the root's scale and position.
    const Point p = root->localToGlobal(Point{10, 20});
    // 100 + 1.5 * 10 = 115, and for y 50 + 1.5 * 20 = 80.
    EXPECT_NEAR(p.x, 115, kEps);
    EXPECT_NEAR(p.y, 80, kEps);
}

}  // namespace
}  // namespace platform
