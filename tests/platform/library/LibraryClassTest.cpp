// Clip classes with code of their own, registered under a class name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/display/TextField.h"
#include "platform/library/Library.h"

using namespace platform;

namespace {

// Records what it could see of itself when the library declared it built.
class ScoreRow : public MovieClip {
  public:
    // Records the children, frame count and text field as they stand at the moment of the call, so
    // a test can tell what was ready by then and not merely what is ready once make returns.
    void onBuilt() override {
        ++builtCalls;
        for (const auto& child : children()) namesAtBuilt.push_back(child->name());
        framesAtBuilt = totalFrames();
        // The lookup gives null when the clip has no such child, as for a class registered without
        // art, so the text is set only after a check.
        total = child<TextField>("total");
        if (total) total->setText("0");
    }
    int builtCalls = 0;
    int framesAtBuilt = 0;
    std::vector<std::string> namesAtBuilt;
    std::shared_ptr<TextField> total;
};

// A clip class that is a button of its own.
class ResizeBtn : public Button {
  public:
    void onBuilt() override { ++builtCalls; }
    int builtCalls = 0;
};

// Notes the order in which nested clips are declared built.
std::vector<std::string> builtOrder;
class OrderedClip : public MovieClip {
  public:
    // The tag lets one class be registered under two names and still show which instance was
    // built.
    explicit OrderedClip(std::string tag) : tag_(std::move(tag)) {}
    void onBuilt() override { builtOrder.push_back(tag_); }

  private:
    std::string tag_;
};

// The row's "later" child first appears on frame 3, so it is absent while the clip stands on frame
// 1. The table and the outer clip name other entries through "class", which is how registered
// classes come to be nested.
constexpr const char* kArt = R"({
  "test_score_row": {
    "frames": 3,
    "children": [
      {"name": "bg", "draw": [{"rect": [0, 0, 400, 40], "fill": "#000000", "alpha": 0.5}]},
      {"name": "total", "text": "", "box": [300, 0, 100, 40]},
      {"name": "later", "frame": 3, "text": "x"}
    ]
  },
  "test_resize_btn": {"children": [{"name": "icon", "draw": [{"circle": [20, 20, 20], "fill": "#1B5E3A"}]}]},
  "test_table": {
    "children": [
      {"name": "row0", "class": "test_score_row", "y": 10},
      {"name": "resize", "kind": "button", "class": "test_resize_btn"},
      {"name": "inner", "class": "test_inner"}
    ]
  },
  "test_outer": {"children": [{"name": "inner", "class": "test_inner"}]},
  "test_inner": {"children": [{"name": "dot", "draw": [{"circle": [0, 0, 4], "fill": "#FFFFFF"}]}]}
})";

// Registrations are made once for the suite because they are shared by all libraries, while each
// test gets a fresh library and loads the art into it again.
class RegisteredClasses : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        Library::registerClass<ScoreRow>("test_score_row");
        Library::registerClass<ResizeBtn>("test_resize_btn");
        // The same class under a name that has no entry in the art, for the case of code without a
        // picture.
        Library::registerClass<ScoreRow>("test_code_only");
        Library::registerClass("test_outer", [] { return std::make_shared<OrderedClip>("outer"); });
        Library::registerClass("test_inner", [] { return std::make_shared<OrderedClip>("inner"); });
        // Returns an empty pointer on purpose, to exercise a factory that fails.
        Library::registerClass("test_makes_nothing", [] { return std::shared_ptr<MovieClip>(); });
    }
    void SetUp() override { ASSERT_TRUE(library.addDefinitions(kArt, "test.json")); }

    Library library{std::filesystem::path()};
};

TEST_F(RegisteredClasses, ChildrenAreInPlaceBeforeOnBuilt) {
    auto row = library.make<ScoreRow>("test_score_row");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->builtCalls, 1);
    // Only the children of frame 1 exist at this point: "later" is missing from the names although
    // the frame count is already 3.
    EXPECT_EQ(row->namesAtBuilt, (std::vector<std::string>{"bg", "total"}));
    EXPECT_EQ(row->framesAtBuilt, 3);
    ASSERT_NE(row->total, nullptr);
    EXPECT_EQ(row->total->text(), "0");
    EXPECT_EQ(row->currentFrame(), 1);
    // Moving to frame 3 creates the child that was missing when onBuilt ran, so code in onBuilt
    // cannot count on children of later frames.
    row->gotoAndStop(3);
    EXPECT_NE(row->getChildByName("later"), nullptr);
}

TEST_F(RegisteredClasses, NestedClassesAreBuiltAsTheirClass) {
    auto table = library.make("test_table");
    ASSERT_NE(table, nullptr);
    auto row = table->child<ScoreRow>("row0");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->builtCalls, 1);
    // The position comes from the table's entry for row0, not from the row's own art, so placement
    // has to survive the use of a registered class.
    EXPECT_EQ(row->y(), 10);
    ASSERT_NE(row->total, nullptr);
    // This child is declared with kind "button" and a class as well. The typed lookup succeeds
    // only if the registered button class was made, and the icon shows that its own art was filled
    // in too.
    auto resize = table->child<ResizeBtn>("resize");
    ASSERT_NE(resize, nullptr);
    EXPECT_EQ(resize->builtCalls, 1);
    EXPECT_NE(resize->getChildByName("icon"), nullptr);
    EXPECT_NE(table->child<OrderedClip>("inner"), nullptr);
}

TEST_F(RegisteredClasses, InnerClipsAreBuiltBeforeTheirParent) {
    // The list is global and other tests build the inner clip too, so entries from an earlier test
    // would spoil the comparison.
    builtOrder.clear();
    auto outer = library.make<OrderedClip>("test_outer");
    ASSERT_NE(outer, nullptr);
    // The parent comes last, so its onBuilt may rely on nested clips having finished theirs.
    EXPECT_EQ(builtOrder, (std::vector<std::string>{"inner", "outer"}));
    auto inner = outer->child<OrderedClip>("inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(inner->getChildByName("dot"), nullptr);
}

TEST_F(RegisteredClasses, ClassWithoutArtIsTheBareObject) {
    EXPECT_TRUE(library.has("test_code_only"));
    auto row = library.make<ScoreRow>("test_code_only");
    ASSERT_NE(row, nullptr);
    // onBuilt runs even with no art to place, so an implementation must cope with having no
    // children.
    EXPECT_EQ(row->builtCalls, 1);
    EXPECT_EQ(row->numChildren(), 0);
    EXPECT_EQ(row->total, nullptr);
}

TEST_F(RegisteredClasses, FactoryThatMakesNothingIsNullWithATrace) {
    TraceCapture traces;
    EXPECT_EQ(library.make("test_makes_nothing"), nullptr);
    EXPECT_TRUE(traces.contains("test_makes_nothing"));
}

TEST_F(RegisteredClasses, RegistrationReachesEveryLibrary) {
    // Nothing is added to this library, so the class can only come from the shared registration.
    // The art added to the fixture's library stays there, which leaves the row without children.
    Library other{std::filesystem::path()};
    auto row = other.make<ScoreRow>("test_score_row");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->numChildren(), 0);  // this library has no art for it
    EXPECT_EQ(row->builtCalls, 1);
}

}  // namespace
