// The art format: drawings, text, frames and poses as written, and what becomes of broken art: it is traced, costs
// only the broken part, and never crashes.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/TextField.h"
#include "platform/library/Library.h"

using namespace platform;

namespace {

// Turns small pieces of art JSON into clips through a Library and checks the finished tree. Most
// tests use withChild, which puts the child's JSON in a definition called "t", adds it and makes
// the clip; the test then finds children by name and reads their values, often after moving the
// clip to another frame. The tests of broken art also hold a TraceCapture, which has to exist
// before the step that traces. Their tables pair a faulty input with a piece of the expected trace
// and a check of what was still built.
class ArtFormat : public ::testing::Test {
protected:
    // Builds a one-child clip from the child's JSON.
    std::shared_ptr<MovieClip> withChild(const std::string& child, const std::string& clipFields = "") {
        // The comma after clipFields is added only when there are any, since a stray one would
        // break the JSON. A child of 5 with "frames": 4 gives {"t": {"frames": 4, "children":
        // [5]}}. The child text goes in as it is, so it may hold several objects parted by commas,
        // or something that is no object at all.
        std::string art =
            R"({"t": {)" + clipFields + (clipFields.empty() ? "" : ", ") + R"("children": [)" + child + "]}}";
        // Null here means the text as a whole was refused, so callers assert on the clip before
        // they use it. A fault inside one child does not lead here: the clip is then made without
        // the broken part.
        if (!library.addDefinitions(art, "test.json")) return nullptr;
        return library.make("t");
    }
    // Returns a reference to a command held by the shape in the clip, so the clip must outlive it.
    // A missing shape, or a number of commands other than one, is recorded as a failure and the
    // test goes on; the ASSERT macros cannot be used in a function that returns a value.
    const DrawCommand& onlyCommand(const MovieClip& clip, std::string_view name) {
        auto shape = clip.child<Shape>(name);
        EXPECT_NE(shape, nullptr);
        EXPECT_EQ(shape ? shape->graphics().commands().size() : 0u, 1u);
        // Static, so that the reference returned for a missing or empty shape is still valid after
        // the call.
        static const DrawCommand none;
        return shape && !shape->graphics().commands().empty() ? shape->graphics().commands()[0] : none;
    }

    // GoogleTest makes a new fixture object for each test, so definitions do not carry over from
    // one test to the next. They do carry over between the rows of a table within one test.
    Library library{std::filesystem::path()};
};

// [SECTION] Drawings

TEST_F(ArtFormat, RoundedRectWithTranslucentFillAndStroke) {
    // Three alphas meet here: the last two digits of the fill colour, the alpha of the drawing and
    // the alpha of the stroke. Each has its own value, so a mix-up shows in the checks below.
    auto clip = withChild(
        R"({"name": "s", "draw": [{"rect": [10, 20, 200, 100], "radius": 18, "fill": "#1B5E3A80", "alpha": 0.5,
            "stroke": {"width": 3, "color": "#E8B923", "alpha": 0.25}}]})");
    ASSERT_NE(clip, nullptr);
    const DrawCommand& c = onlyCommand(*clip, "s");
    EXPECT_EQ(c.kind, DrawCommand::Kind::RoundRect);
    EXPECT_EQ(c.rect, (Rect{10, 20, 200, 100}));
    EXPECT_EQ(c.radius, 18);
    EXPECT_EQ(c.fill.kind, Fill::Kind::Solid);
    // The two alpha digits are split off, which leaves a colour of 24 bits.
    EXPECT_EQ(c.fill.color, 0x1B5E3Au);
    // The alpha in the colour and the alpha of the drawing multiply: 128 / 255 is about 0.502, and
    // half of that about 0.251. It is compared with a tolerance because the product is not exact.
    EXPECT_NEAR(c.fill.alpha, 0x80 / 255.0 * 0.5, 1e-9);
    EXPECT_EQ(c.stroke.thickness, 3);
    EXPECT_EQ(c.stroke.color, 0xE8B923u);
    // The stroke keeps its own alpha. Were the drawing's 0.5 applied to it as well, this would be
    // 0.125.
    EXPECT_EQ(c.stroke.alpha, 0.25);
}

TEST_F(ArtFormat, GradientsTakeEvenRatiosAndColourAlphasUnlessGiven) {
    // The first shape gives a bare list of colours and leaves the rest to defaults; the second
    // uses the object form and sets every value itself.
    auto clip = withChild(R"({"name": "lin", "draw": [{"rect": [0, 0, 10, 10], "alpha": 0.5,
                                "fill": {"linear": ["#FF0000", "#00FF0080", "#0000FF"]}}]},
                             {"name": "rad", "draw": [{"circle": [50, 50, 40], "fill": {"radial":
                                {"colors": ["#1F7A48", "#0C4A2A"], "alphas": [1, 0.5], "ratios": [0, 200],
                                 "angle": 90, "box": [0, 0, 100, 100]}}}]})");
    ASSERT_NE(clip, nullptr);
    const DrawCommand& lin = onlyCommand(*clip, "lin");
    ASSERT_EQ(lin.fill.kind, Fill::Kind::Gradient);
    EXPECT_EQ(lin.fill.gradient.kind, Gradient::Kind::Linear);
    EXPECT_EQ(lin.fill.gradient.colors, (std::vector<Rgb>{0xFF0000, 0x00FF00, 0x0000FF}));
    // Without given ratios the stops are spread evenly from 0 to 255, so the middle one of three
    // falls at 255 / 2 = 127.5.
    EXPECT_EQ(lin.fill.gradient.ratios, (std::vector<double>{0, 127.5, 255}));
    ASSERT_EQ(lin.fill.gradient.alphas.size(), 3u);
    // The middle stop takes its alpha from its colour, 0x80, times the drawing's 0.5. The outer
    // colours have no alpha digits and count as opaque, which leaves 0.5 for them.
    EXPECT_NEAR(lin.fill.gradient.alphas[1], 0x80 / 255.0 * 0.5, 1e-9);
    EXPECT_EQ(lin.fill.gradient.alphas[0], 0.5);

    const DrawCommand& rad = onlyCommand(*clip, "rad");
    EXPECT_EQ(rad.kind, DrawCommand::Kind::Circle);
    // A circle is written as centre and radius but kept as its bounding box: 50 - 40 = 10 for the
    // left and top, 2 * 40 = 80 for the sides.
    EXPECT_EQ(rad.rect, (Rect{10, 10, 80, 80}));
    EXPECT_EQ(rad.fill.gradient.kind, Gradient::Kind::Radial);
    EXPECT_EQ(rad.fill.gradient.ratios, (std::vector<double>{0, 200}));
    // Given alphas are used as written, and this drawing has no alpha of its own to scale them.
    EXPECT_EQ(rad.fill.gradient.alphas, (std::vector<double>{1, 0.5}));
    EXPECT_EQ(rad.fill.gradient.angle, 90);
    EXPECT_EQ(rad.fill.gradient.box, (Rect{0, 0, 100, 100}));
}

TEST_F(ArtFormat, PathsPolygonsLinesAndEllipses) {
    // Points may be written as pairs, as in "tri", or as one flat list of numbers, as in
    // "outline"; both forms describe the same triangle.
    auto clip = withChild(R"({"name": "tri", "draw": [{"polygon": [[0, 0], [10, 0], [5, 8]], "fill": "#FFFFFF"}]},
                             {"name": "outline", "draw": [{"polygon": [0, 0, 10, 0, 5, 8],
                                                          "stroke": {"width": 2, "color": "#000000"}}]},
                             {"name": "open", "draw": [{"path": [0, 0, 10, 0, 5, 8],
                                                       "stroke": {"color": "#000000"}}]},
                             {"name": "line", "draw": [{"line": [0, 0, 100, 0], "stroke": {"width": 1}}]},
                             {"name": "oval", "draw": [{"ellipse": [0, 0, 30, 10], "fill": "#FFFFFF"}]})");
    ASSERT_NE(clip, nullptr);
    const DrawCommand& tri = onlyCommand(*clip, "tri");
    EXPECT_EQ(tri.kind, DrawCommand::Kind::Path);
    EXPECT_TRUE(tri.closed);
    // A filled polygon is marked closed and keeps its three points; the first is not repeated at
    // the end.
    EXPECT_EQ(tri.points.size(), 3u);
    // At y = 3 the triangle reaches from x = 1.875 to x = 8.125, so (5, 3) lies well inside it.
    EXPECT_TRUE(clip->getChildByName("tri")->hitTestPoint(5, 3, true));
    // An outline closes back to its first point; an open path does not.
    const DrawCommand& outline = onlyCommand(*clip, "outline");
    // Six numbers make three points, and a polygon with only a stroke gets its first point once
    // more as the fourth.
    ASSERT_EQ(outline.points.size(), 4u);
    EXPECT_EQ(outline.points.back(), (Point{0, 0}));
    const DrawCommand& open = onlyCommand(*clip, "open");
    EXPECT_EQ(open.points.size(), 3u);
    EXPECT_EQ(open.stroke.thickness, 1);  // the default width
    const DrawCommand& line = onlyCommand(*clip, "line");
    EXPECT_EQ(line.fill.kind, Fill::Kind::None);
    // A line becomes a path command of two points, start and end, with nothing to fill.
    EXPECT_EQ(line.points, (std::vector<Point>{{0, 0}, {100, 0}}));
    EXPECT_EQ(onlyCommand(*clip, "oval").kind, DrawCommand::Kind::Ellipse);
}

// [SECTION] Text

TEST_F(ArtFormat, TextFieldsTakeEveryField) {
    // The first field sets nearly everything by separate keys, the second takes its place from
    // "box" and its text from "html", and the third writes "autoSize" as a plain true.
    auto clip = withChild(R"({"name": "t", "text": "Hello", "font": "01_arabic", "size": 24, "color": "#1B1B1B",
                              "bold": true, "align": "right", "leading": 4, "x": 5, "y": 6, "width": 300,
                              "height": 50, "multiline": true, "wordWrap": true, "rtl": true},
                             {"name": "rich", "html": "<b>Hi</b> there", "autoSize": "center", "box": [1, 2, 30, 40]},
                             {"name": "auto", "text": "x", "autoSize": true})");
    ASSERT_NE(clip, nullptr);
    auto t = clip->child<TextField>("t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), "Hello");
    // The values stand in member order: font, size, colour, bold, align, leading. Comparing the
    // whole format also catches a field that was set by mistake.
    TextFormat expected{"01_arabic", 24, 0x1B1B1B, true, TextAlign::Right, 4};
    EXPECT_EQ(t->format(), expected);
    EXPECT_EQ(t->x(), 5);
    EXPECT_EQ(t->y(), 6);
    EXPECT_EQ(t->width(), 300);
    EXPECT_EQ(t->height(), 50);
    EXPECT_TRUE(t->multiline());
    EXPECT_TRUE(t->wordWrap());
    EXPECT_TRUE(t->rightToLeft());
    auto rich = clip->child<TextField>("rich");
    ASSERT_NE(rich, nullptr);
    // Reading the text of an html field gives the words without their tags.
    EXPECT_EQ(rich->text(), "Hi there");
    EXPECT_EQ(rich->autoSize(), AutoSize::Center);
    // The first two numbers of "box" are the position, here used in place of "x" and "y".
    EXPECT_EQ(rich->x(), 1);
    EXPECT_EQ(rich->y(), 2);
    // A plain true stands for the same setting as "left".
    EXPECT_EQ(clip->child<TextField>("auto")->autoSize(), AutoSize::Left);
}

TEST_F(ArtFormat, ArabicFrameTextDefaultsToArabicRightToLeft) {
    // With "languages" on, the clip has a frame for each language, and "lang" puts a child on its
    // frame: English on 1, Arabic on 2.
    auto clip = withChild(R"({"name": "en", "lang": "en", "text": "Yes"},
                             {"name": "ar", "lang": "ar", "text": "نعم"},
                             {"name": "arLeft", "lang": "ar", "text": "نعم", "align": "left", "rtl": false,
                              "font": "01_english"})",
                          R"("languages": true)");
    ASSERT_NE(clip, nullptr);
    auto en = clip->child<TextField>("en");
    ASSERT_NE(en, nullptr);
    // English text that sets nothing gets the plain default format, which is the baseline the
    // Arabic defaults below differ from.
    EXPECT_EQ(en->format(), TextFormat{});
    EXPECT_FALSE(en->rightToLeft());
    // The Arabic fields belong to the second frame, so the clip must be moved there before they
    // are looked up.
    clip->gotoAndStop(2);
    auto ar = clip->child<TextField>("ar");
    ASSERT_NE(ar, nullptr);
    EXPECT_EQ(ar->format().font, "01_arabic");
    EXPECT_EQ(ar->format().align, TextAlign::Right);
    EXPECT_TRUE(ar->rightToLeft());
    // The Arabic font, alignment and direction are only defaults: this field sets all three itself
    // and its own values win.
    auto arLeft = clip->child<TextField>("arLeft");
    ASSERT_NE(arLeft, nullptr);
    EXPECT_EQ(arLeft->format().font, "01_english");
    EXPECT_EQ(arLeft->format().align, TextAlign::Left);
    EXPECT_FALSE(arLeft->rightToLeft());
}

// [SECTION] Frames and poses

TEST_F(ArtFormat, HeldPosesAreRestoredWhenGoingBack) {
    // The child "s" is there from the first frame and changes on frame 3. The child "late" lives
    // from frame 2 to the label "last", which is frame 4, and changes on its final frame.
    auto clip = withChild(R"({"name": "s", "x": 5, "draw": [{"rect": [0, 0, 1, 1], "fill": "#FFFFFF"}],
                              "poses": {"3": {"x": 30, "visible": false}}},
                             {"name": "late", "frames": [2, "last"], "y": 7,
                              "draw": [{"rect": [0, 0, 1, 1], "fill": "#FFFFFF"}], "poses": {"4": {"y": 70}}})",
                          R"("frames": 4, "labels": {"last": 4})");
    ASSERT_NE(clip, nullptr);
    // Looked up once, before the loop: the same object has to follow the timeline forwards and
    // back.
    auto s = clip->getChildByName("s");
    ASSERT_NE(s, nullptr);
    struct Case {
        int frame;
        double x;
        bool visible;
        bool late;
        // Read only when "late" is expected on the frame, so the 0 in the row for frame 1 is just
        // a filler.
        double lateY;
    };
    // The order of the rows matters. Frame 3 sets x to 30 and hides "s", and frame 4 still holds
    // that. The jump back to frame 1 must restore 5 and visible and take "late" away. On frame 2
    // "late" returns at its own y of 7, not at the 70 it had on frame 4.
    const Case cases[] = {
        {3, 30, false, true, 7}, {4, 30, false, true, 70}, {1, 5, true, false, 0}, {2, 5, true, true, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        clip->gotoAndStop(c.frame);
        EXPECT_EQ(s->x(), c.x);
        EXPECT_EQ(s->visible(), c.visible);
        // Looked up anew on each frame, because this child comes and goes with the timeline.
        auto late = clip->getChildByName("late");
        EXPECT_EQ(late != nullptr, c.late);
        if (late) {
            EXPECT_EQ(late->y(), c.lateY);
        }
    }
}

TEST_F(ArtFormat, ChildWithoutPosesKeepsWhereCodePutIt) {
    auto clip =
        withChild(R"({"name": "s", "x": 5, "draw": [{"rect": [0, 0, 1, 1], "fill": "#FFFFFF"}]})", R"("frames": 3)");
    ASSERT_NE(clip, nullptr);
    auto s = clip->getChildByName("s");
    // With no poses the timeline has nothing to restore, so going forwards and back must leave 77
    // alone. Writing the 5 from the art again would undo what the game's code did.
    s->setX(77);
    clip->gotoAndStop(3);
    clip->gotoAndStop(1);
    EXPECT_EQ(s->x(), 77);
}

TEST_F(ArtFormat, InlineClipHasATimelineOfItsOwn) {
    // The child is itself a clip, with frames, labels, rate and children written in place. Its
    // label "show" can be used in the "frames" of its own children, where it means frame 4.
    auto clip = withChild(R"({"name": "led", "totalFrames": 10, "labels": {"show": 4}, "play": true,
                              "frameRate": 30, "children": [
                                {"name": "on", "frames": ["show", 10], "draw": [{"circle": [0, 0, 5],
                                 "fill": "#E8B923"}]}]})");
    ASSERT_NE(clip, nullptr);
    auto led = clip->child<MovieClip>("led");
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(led->totalFrames(), 10);
    EXPECT_EQ(led->frameOfLabel("show"), 4);
    EXPECT_EQ(led->frameRate(), 30);
    EXPECT_TRUE(led->isPlaying());
    // The clip starts on frame 1, and "on" is there only from frame 4 to frame 10.
    EXPECT_EQ(led->getChildByName("on"), nullptr);
    led->gotoAndStop("show");
    EXPECT_NE(led->getChildByName("on"), nullptr);
}

TEST_F(ArtFormat, MouseFlags) {
    // Here "kind" alone decides the type that is built, a container and a button, since neither
    // has content that would tell.
    auto clip = withChild(R"({"name": "g", "kind": "container", "mouseEnabled": false, "mouseChildren": false},
                             {"name": "b", "kind": "button", "children": []})");
    ASSERT_NE(clip, nullptr);
    auto g = clip->child<Container>("g");
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->mouseEnabled());
    EXPECT_FALSE(g->mouseChildren());
    EXPECT_NE(clip->child<Button>("b"), nullptr);
}

// [SECTION] Broken art

TEST_F(ArtFormat, TextThatIsNotADefinitionObjectIsRefused) {
    // Some of these are not JSON at all; others, such as the list, the string and null, are valid
    // JSON but not an object of definitions. The byte 0xff cannot occur in UTF-8. The last row has
    // balanced brackets, and only its depth of 100000 is wrong: it must be refused without running
    // out of stack.
    const std::string texts[] = {"",
                                 "{",
                                 "[1, 2]",
                                 "\"text\"",
                                 "{\"a\": }",
                                 "{\"a\": {\"children\": [}",
                                 "{\"a\": \"\xff\"}",
                                 "null",
                                 "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}"};
    for (const std::string& text : texts) {
        // Cut to 40 characters so that a failure in the row of 200000 brackets does not flood the
        // output.
        SCOPED_TRACE(text.substr(0, 40));
        // A new capture for each row, so that a trace from an earlier text cannot satisfy the
        // check.
        TraceCapture traces;
        EXPECT_FALSE(library.addDefinitions(text, "broken.json"));
        EXPECT_TRUE(traces.contains("broken.json"));
        // Several rows name "a" before their fault. Nothing of a refused text may stay behind in
        // the library.
        EXPECT_FALSE(library.has("a"));
    }
}

TEST_F(ArtFormat, CommentsAreAllowed) {
    // Opened before the text is added, so the check at the end covers both the reading and the
    // building.
    TraceCapture traces;
    EXPECT_TRUE(library.addDefinitions(R"(// art for a test
        {
          /* a block comment */
          "//": "a comment key",
          "c": {"// why": "keys starting with // are comments", "children": [
            {"//": "so are these", "name": "s", "draw": [{"rect": [0, 0, 1, 1], "fill": "#FFFFFF"}]}
          ]}
        })",
                                       "commented.json"));
    ASSERT_NE(library.make("c"), nullptr);
    // A silent run proves that keys starting with // are not reported as unknown. The streamed
    // front() is evaluated only when the check fails, when there is a line to show.
    EXPECT_TRUE(traces.lines().empty()) << traces.lines().front();
}

// One broken field or child, and what must still be built around it.
struct BrokenChild {
    const char* child;
    // A piece of text to look for in the captured traces, not the whole line.
    const char* trace;
    std::function<void(MovieClip&)> check;
};

// A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on with
// its next step.
void textIs(MovieClip& clip, const char* text) {
    auto t = clip.child<TextField>("t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), text);
}

TEST_F(ArtFormat, BrokenFieldsAreTracedAndLeftOut) {
    // The checks show the default that takes the place of the broken value, or that the child is
    // still there. In the row with "class": "t" the class is the very definition that withChild
    // adds, so that child would contain its own clip and is not built.
    const BrokenChild cases[] = {
        {R"({"name": "t", "text": "hi", "size": "big"})", "\"size\"",
         [](MovieClip& c) { EXPECT_EQ(c.child<TextField>("t")->format().size, 24); }},
        {R"({"name": "t", "text": "hi", "color": "red"})", "\"color\"",
         [](MovieClip& c) { EXPECT_EQ(c.child<TextField>("t")->format().color, 0xFFFFFFu); }},
        {R"({"name": "t", "text": "hi", "color": "#12345"})", "\"color\"", [](MovieClip& c) { textIs(c, "hi"); }},
        {R"({"name": "t", "text": "hi", "align": "middle"})", "\"align\"",
         [](MovieClip& c) { EXPECT_EQ(c.child<TextField>("t")->format().align, TextAlign::Left); }},
        {R"({"name": "t", "text": "hi", "autoSize": "huge"})", "\"autoSize\"", [](MovieClip& c) { textIs(c, "hi"); }},
        {R"({"name": "t", "text": 7})", "\"text\"", [](MovieClip& c) { textIs(c, ""); }},
        {R"({"name": "t", "text": "hi", "box": [1, 2, 3]})", "\"box\"", [](MovieClip& c) { textIs(c, "hi"); }},
        {R"({"name": "t", "text": "hi", "x": "10", "y": 5})", "\"x\"",
         [](MovieClip& c) {
             // A number in quotes is not taken as a number, so x stays 0, while the valid y beside
             // it still applies.
             EXPECT_EQ(c.getChildByName("t")->x(), 0);
             EXPECT_EQ(c.getChildByName("t")->y(), 5);
         }},
        {R"({"name": "t", "text": "hi", "alpha": 2})", "\"alpha\"",
         [](MovieClip& c) { EXPECT_EQ(c.getChildByName("t")->alpha(), 1); }},
        {R"({"name": "t", "text": "hi", "rotation": true})", "\"rotation\"", [](MovieClip& c) { textIs(c, "hi"); }},
        {R"({"name": "t", "text": "hi", "visible": 0})", "\"visible\"",
         [](MovieClip& c) { EXPECT_TRUE(c.getChildByName("t")->visible()); }},
        {R"({"name": "t", "text": "hi", "colour": "#FFFFFF"})", "unknown key \"colour\"",
         [](MovieClip& c) { textIs(c, "hi"); }},
        {R"({"name": "t", "text": "hi", "src": "a.png"})", "unknown key \"src\"",
         [](MovieClip& c) { textIs(c, "hi"); }},
        {R"({"name": "t", "text": "hi", "frames": [5, 1]})", "\"frames\"", [](MovieClip& c) { textIs(c, "hi"); }},
        {R"({"name": "t", "text": "hi", "frames": 2})", "\"frames\"", [](MovieClip& c) { textIs(c, "hi"); }},
        {R"({"name": "t", "text": "hi", "frame": 99})", "\"frame\"", [](MovieClip& c) { textIs(c, "hi"); }},
        {R"({"name": "t", "text": "hi", "frame": "nowhere"})", "\"frame\"", [](MovieClip& c) { textIs(c, "hi"); }},
        {R"({"name": "t", "text": "hi", "lang": "ar"})", "\"languages\"", [](MovieClip& c) { textIs(c, "hi"); }},
        {R"({"name": "t", "text": "hi", "poses": []})", "\"poses\"", [](MovieClip& c) { textIs(c, "hi"); }},
        {R"({"name": "t", "text": "hi", "poses": {"9": {"x": 1}, "1": 5, "1.5": {}}})", "poses.9",
         [](MovieClip& c) { EXPECT_EQ(c.getChildByName("t")->x(), 0); }},
        {R"({"name": "t", "text": "hi", "poses": {"1": {"x": "far", "spin": 1}}})", "unknown key \"spin\"",
         [](MovieClip& c) { EXPECT_EQ(c.getChildByName("t")->x(), 0); }},
        {R"({"name": 5, "text": "hi"})", "\"name\"", [](MovieClip& c) { EXPECT_EQ(c.numChildren(), 1); }},
        {R"({"name": "x", "kind": "sprite"})", "\"kind\"", [](MovieClip& c) { EXPECT_EQ(c.numChildren(), 0); }},
        {R"({"name": "x"})", "no \"kind\"", [](MovieClip& c) { EXPECT_EQ(c.numChildren(), 0); }},
        {R"(5)", "should be an object", [](MovieClip& c) { EXPECT_EQ(c.numChildren(), 0); }},
        {R"({"name": "s", "draw": {}})", "\"draw\"",
         [](MovieClip& c) { EXPECT_TRUE(c.child<Shape>("s")->graphics().empty()); }},
        {R"({"name": "s", "draw": [{"rect": [1, 2]}, {"circle": [0, 0, 5], "fill": "#FFFFFF"}, 7, {"fill": "#FFFFFF"},
            {"rect": [0, 0, 1, 1], "circle": [0, 0, 1], "fill": "#FFFFFF"}, {"circle": [0, 0, -5], "fill": "#FFFFFF"}]})",
         "\"rect\"",
         [](MovieClip& c) {
             // Of the six entries only the single circle with a positive radius can be drawn. The
             // others have too few numbers, no object, no shape, two shapes at once, or a negative
             // radius.
             ASSERT_EQ(c.child<Shape>("s")->graphics().commands().size(), 1u);
             EXPECT_EQ(c.child<Shape>("s")->graphics().commands()[0].kind, DrawCommand::Kind::Circle);
         }},
        {R"({"name": "s", "draw": [{"rect": [0, 0, 5, 5], "fill": 12.5}]})", "\"fill\"",
         [](MovieClip& c) { EXPECT_EQ(c.child<Shape>("s")->graphics().commands().at(0).fill.kind, Fill::Kind::None); }},
        {R"({"name": "s", "draw": [{"rect": [0, 0, 5, 5], "fill": "#FFFFFF", "stroke": "gold"}]})", "\"stroke\"",
         [](MovieClip& c) { EXPECT_EQ(c.child<Shape>("s")->graphics().commands().at(0).stroke.thickness, 0); }},
        {R"({"name": "s", "draw": [{"polygon": [0, 0, 1], "fill": "#FFFFFF"}]})", "\"polygon\"",
         [](MovieClip& c) { EXPECT_TRUE(c.child<Shape>("s")->graphics().empty()); }},
        {R"({"name": "s", "draw": [{"rect": [0, 0, 5, 5], "fill": {"linear": ["#GGGGGG"]}}]})", "gradient colour",
         [](MovieClip& c) { EXPECT_EQ(c.child<Shape>("s")->graphics().commands().size(), 1u); }},
        {R"({"name": "s", "draw": [{"rect": [0, 0, 5, 5], "fill": {"radial": {"colors": ["#000000", "#FFFFFF"],
            "alphas": [1], "ratios": [255, 0]}}}]})",
         "one alpha per colour",
         [](MovieClip& c) {
             // One alpha for two colours does not fit, so both become 1. The ratios run downwards
             // from 255 to 0 and give way to the even spread, 0 and 255.
             const Gradient& g = c.child<Shape>("s")->graphics().commands().at(0).fill.gradient;
             EXPECT_EQ(g.alphas, (std::vector<double>{1, 1}));
             EXPECT_EQ(g.ratios, (std::vector<double>{0, 255}));
         }},
        {R"({"name": "s", "draw": [{"rect": [0, 0, 5, 5], "fill": {"conic": ["#000000"]}}]})", "\"linear\" or",
         [](MovieClip& c) { EXPECT_EQ(c.child<Shape>("s")->graphics().commands().size(), 1u); }},
        {R"({"name": "s", "draw": [{"rect": [0, 0, 5, 5]}]})", "draws nothing",
         [](MovieClip& c) { EXPECT_NE(c.child<Shape>("s"), nullptr); }},
        {R"({"name": "c", "kind": "clip", "children": "x"})", "\"children\"",
         [](MovieClip& c) { EXPECT_EQ(c.child<MovieClip>("c")->numChildren(), 0); }},
        {R"({"name": "c", "class": "t", "children": []})", "ignored beside \"class\"",
         [](MovieClip& c) { EXPECT_EQ(c.child<MovieClip>("c"), nullptr); }},
        {R"({"name": "g", "kind": "container", "children": [{"name": "t", "text": "hi", "frame": 1}]})",
         "a container has no frames",
         [](MovieClip& c) { EXPECT_NE(c.child<Container>("g")->getChildByName("t"), nullptr); }},
        {R"({"name": "b", "src": 5, "width": 10, "height": 10})", "\"src\"",
         [](MovieClip& c) { EXPECT_NE(c.child<Bitmap>("b"), nullptr); }},
        {R"({"name": "b", "src": "x.png", "width": 1e9, "height": 10})", "\"width\"",
         [](MovieClip& c) { EXPECT_NE(c.child<Bitmap>("b"), nullptr); }},
        {R"({"name": "t", "text": "a"}, {"name": "t", "text": "b"})", "two children named \"t\"",
         [](MovieClip& c) { EXPECT_EQ(c.numChildren(), 2); }},
    };
    for (const BrokenChild& c : cases) {
        SCOPED_TRACE(c.child);
        // Must come before withChild, which both adds the definition and builds the clip; either
        // step may trace.
        TraceCapture traces;
        // Each row defines "t" again, and from the second row on that leaves a trace of its own.
        // The check therefore looks for the row's text and does not count lines.
        auto clip = withChild(c.child);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(traces.contains(c.trace));
        c.check(*clip);
    }
}

// The definition here is the whole clip, not a child in it, so these rows reach the clip's own
// fields.
struct BrokenClip {
    const char* definition;
    const char* trace;
    std::function<void(MovieClip&)> check;
};

TEST_F(ArtFormat, BrokenClipFieldsAreTracedAndLeftOut) {
    // A refused field falls back to its default: one frame, a rate of 24, not playing, no label.
    // The fault never costs the clip itself.
    const BrokenClip cases[] = {
        {R"({"frames": -3})", "\"frames\"", [](MovieClip& c) { EXPECT_EQ(c.totalFrames(), 1); }},
        {R"({"frames": 2.5})", "\"frames\"", [](MovieClip& c) { EXPECT_EQ(c.totalFrames(), 1); }},
        {R"({"frames": 1e12})", "\"frames\"", [](MovieClip& c) { EXPECT_EQ(c.totalFrames(), 1); }},
        {R"({"frames": 2, "labels": {"a": 0, "b": 2, "c": 3}})", "label \"a\"",
         [](MovieClip& c) {
             // Frames count from 1, so with two frames label "a" at 0 and label "c" at 3 are both
             // out of range and dropped. Label "b" at 2 stands between them and is kept.
             EXPECT_FALSE(c.frameOfLabel("a"));
             EXPECT_FALSE(c.frameOfLabel("c"));
             EXPECT_EQ(c.frameOfLabel("b"), 2);
         }},
        {R"({"labels": []})", "\"labels\"", [](MovieClip& c) { EXPECT_EQ(c.currentLabel(), ""); }},
        {R"({"languages": "yes"})", "\"languages\"", [](MovieClip& c) { EXPECT_EQ(c.totalFrames(), 1); }},
        {R"({"kind": "sprite"})", "\"kind\"", [](MovieClip& c) { EXPECT_EQ(dynamic_cast<Button*>(&c), nullptr); }},
        {R"({"frameRate": 0})", "\"frameRate\"", [](MovieClip& c) { EXPECT_EQ(c.frameRate(), 24); }},
        {R"({"play": 1, "frames": 2})", "\"play\"", [](MovieClip& c) { EXPECT_FALSE(c.isPlaying()); }},
        {R"({"children": [5, null, "x"]})", "should be an object", [](MovieClip& c) { EXPECT_EQ(c.numChildren(), 0); }},
        {R"({"layers": []})", "unknown key \"layers\"", [](MovieClip& c) { EXPECT_EQ(c.numChildren(), 0); }},
        {R"(5)", "should be an object", [](MovieClip& c) { EXPECT_EQ(c.numChildren(), 0); }},
    };
    for (const BrokenClip& c : cases) {
        SCOPED_TRACE(c.definition);
        TraceCapture traces;
        // The text is accepted even when the definition in it is a bare 5, because the outer
        // object is sound. Such a definition still makes a clip, only an empty one.
        ASSERT_TRUE(library.addDefinitions(std::string(R"({"d": )") + c.definition + "}", "test.json"));
        auto clip = library.make("d");
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(traces.contains(c.trace));
        c.check(*clip);
    }
}

TEST_F(ArtFormat, OneBrokenDefinitionCostsOnlyItself) {
    TraceCapture traces;
    // The result is true because the text itself could be read; a fault inside one definition
    // shows only in the traces.
    ASSERT_TRUE(
        library.addDefinitions(R"({"bad": 5, "good": {"children": [{"name": "t", "text": "ok"}]}})", "mixed.json"));
    // The trace gives the source's name and then the definition's, so that the faulty entry can be
    // found.
    EXPECT_TRUE(traces.contains("mixed.json: bad"));
    auto good = library.make("good");
    ASSERT_NE(good, nullptr);
    EXPECT_NE(good->getChildByName("t"), nullptr);
}

TEST_F(ArtFormat, LaterDefinitionReplacesAnEarlierOneWithATrace) {
    ASSERT_TRUE(library.addDefinitions(R"({"d": {"frames": 2}})", "one.json"));
    // Opened after the first text, so the trace can only come from the second.
    TraceCapture traces;
    ASSERT_TRUE(library.addDefinitions(R"({"d": {"frames": 3}})", "two.json"));
    EXPECT_TRUE(traces.contains("defined again"));
    EXPECT_EQ(library.make("d")->totalFrames(), 3);
    // Replacing a definition must not list its name twice.
    EXPECT_EQ(library.classNames(), (std::vector<std::string>{"d"}));
}

TEST_F(ArtFormat, UnknownNestedClassLeavesTheRestBuilt) {
    TraceCapture traces;
    // The unknown class stands first, so a build that stopped there would never reach the text
    // field.
    auto clip = withChild(R"({"name": "ghost", "class": "nowhere"}, {"name": "t", "text": "hi"})");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(traces.contains("unknown class \"nowhere\""));
    EXPECT_EQ(clip->getChildByName("ghost"), nullptr);
    textIs(*clip, "hi");
}

TEST_F(ArtFormat, ClassesThatContainThemselvesStopWithATrace) {
    ASSERT_TRUE(library.addDefinitions(R"({
        "cyc_a": {"children": [{"name": "b", "class": "cyc_b"}]},
        "cyc_b": {"children": [{"name": "a", "class": "cyc_a"}, {"name": "t", "text": "b"}]},
        "cyc_self": {"children": [{"name": "me", "class": "cyc_self"}, {"name": "t", "text": "self"}]}
    })",
                                       "cycles.json"));
    // Opened once the definitions are in, so the traces below come from making the clips.
    TraceCapture traces;
    auto a = library.make("cyc_a");
    ASSERT_NE(a, nullptr);
    auto b = a->child<MovieClip>("b");
    ASSERT_NE(b, nullptr);
    // Building goes from cyc_a to cyc_b and then meets cyc_a again, which is still being built.
    // Only that child is left out: the text beside it in cyc_b is there.
    EXPECT_EQ(b->getChildByName("a"), nullptr);
    EXPECT_NE(b->getChildByName("t"), nullptr);
    EXPECT_TRUE(traces.contains("\"cyc_a\" contains itself"));
    // The shortest cycle, a class that is its own child, has to stop in the same way.
    auto self = library.make("cyc_self");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->getChildByName("me"), nullptr);
    EXPECT_NE(self->getChildByName("t"), nullptr);
    // The guard is per build: the class can be made again.
    EXPECT_NE(library.make("cyc_a"), nullptr);
}

TEST_F(ArtFormat, DeepInlineNestingIsCutWithATrace) {
    std::string child = R"({"name": "leaf", "text": "x"})";
    // Wraps from the inside out: the leaf comes first, and each pass puts one more clip around it,
    // up to 200 levels. The text is sound JSON, so only the depth of the build is at fault.
    for (int i = 0; i < 200; ++i) child = R"({"name": "n", "kind": "clip", "children": [)" + child + "]}";
    TraceCapture traces;
    auto clip = withChild(child);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(traces.contains("nested too deep"));
    // The cut is made far down; the outer levels are still built.
    EXPECT_NE(clip->getChildByName("n"), nullptr);
}

TEST_F(ArtFormat, LongChainOfClassesIsCutWithATrace) {
    std::string art = "{";
    // Each class holds the next one, from chain0 to chain199, and chain200 ends the row without a
    // trailing comma. No class comes up twice, so the guard against cycles cannot stop this build;
    // only the limit on depth can.
    for (int i = 0; i < 200; ++i)
        art += "\"chain" + std::to_string(i) + "\": {\"children\": [{\"name\": \"next\", \"class\": \"chain" +
               std::to_string(i + 1) + "\"}]},";
    art += "\"chain200\": {}}";
    ASSERT_TRUE(library.addDefinitions(art, "chain.json"));
    TraceCapture traces;
    auto clip = library.make("chain0");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(traces.contains("nested too deep"));
    // Walks three levels down by the children's names, to show that the near end of the chain
    // survives the cut.
    EXPECT_NE(clip->find("next.next.next"), nullptr);
}

}  // namespace
