// The drawn dialogs: taps through the stage's hit test, keys through the keyboard sink, toasts on virtual time.

#include "platform/native/DrawnDialogs.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/display/PathLookup.h"
#include "platform/native/OverlayLayer.h"
#include "support/Harness.h"

namespace platform {
namespace {

// Puts a full-screen clickable container under the dialogs and records what the service reports.
// Tests read contentClicks to see whether a tap got past a dialog, and closed and cancelled to see
// which signal fired, with what and in which order.
class DrawnDialogsTest : public ::testing::Test {
protected:
    DrawnDialogsTest() {
        // Content of a screen that lies under every dialog, added before and after the overlay.
        auto before = std::make_shared<Container>();
        // The fill is what gives the container an area to hit: it covers the whole 1920 by 1080
        // stage, so a tap anywhere lands on it unless something above takes it.
        before->setName("screen");
        before->graphics().beginFill(0x336699);
        before->graphics().drawRect(0, 0, 1920, 1080);
        before->graphics().endFill();
        contentTaps_ += before->on(events::click, [this](Event&) { ++contentClicks; });
        // The overlay is already on the stage when the constructor body runs, so index 0 puts the
        // content beneath it.
        h.stage().addChildAt(before, 0);
        closedConn_ = dialogs.closed.connect([this](const DialogResult& r) { closed.push_back(r); });
        cancelledConn_ = dialogs.cancelled.connect([this](int id) { cancelled.push_back(id); });
    }

    // Answers null when nothing has that path; several tests use this to show that a dialog has
    // left the screen.
    DisplayObject* find(std::string_view path) { return h.find(path); }
    // The stage x of an object's centre.
    double centreX(std::string_view path) {
        // The path must exist, as the result is dereferenced unchecked. Bounds are taken in stage
        // space so that objects can be compared whatever their parents are.
        const Rect r = find(path)->getBounds(&h.stage());
        return r.x + r.width / 2;
    }

    // The order of these members matters: the overlay is built from the stage and the dialogs from
    // both, and destruction runs in reverse. The connections come last, so they go before the
    // service whose signals they listen to.
    support::Harness h{1920, 1080};
    OverlayLayer overlay{h.stage()};
    DrawnDialogs dialogs{h.stage(), overlay.dialogs()};
    std::vector<DialogResult> closed;
    std::vector<int> cancelled;
    int contentClicks = 0;

private:
    Connections contentTaps_;
    Connection closedConn_;
    Connection cancelledConn_;
};

// Closing has two steps. The tap removes the drawing at once, but the result is posted and arrives
// when the loop next runs, so a handler never runs inside the tap that caused it.
TEST_F(DrawnDialogsTest, TappingAButtonClosesTheDialogAndReportsOnTheLoop) {
    dialogs.showAlert(
        {.id = 666, .title = "Friend Request..", .message = "Sam Wants to be friend ", .buttons = {"NO", "OK"}});
    ASSERT_NE(find("dialog666.panel.button1"), nullptr);
    h.tap("dialog666.panel.button1");
    EXPECT_TRUE(closed.empty()) << "the result must not arrive inside the tap";
    EXPECT_EQ(find("dialog666"), nullptr) << "the dialog leaves the screen with the tap";
    h.advance(0);
    ASSERT_EQ(closed.size(), 1u);
    // The fields are the dialog's id, the index of the pressed button counted from 0, and the
    // entered text, which stays empty for an alert.
    EXPECT_EQ(closed[0], (DialogResult{666, 1, ""}));
    EXPECT_EQ(contentClicks, 0);
}

TEST_F(DrawnDialogsTest, TypedTextReachesTheResultWithBackspaceApplied) {
    dialogs.showInput(
        {.id = 777, .title = "Password", .message = "Insert table Password", .buttons = {"cancel", "Okay"}});
    EXPECT_TRUE(dialogs.textInput("ab"));
    // The entry now holds four letters in five bytes, as the Arabic letter takes two. The two
    // backspaces remove "c" and then that letter, leaving "ab".
    EXPECT_TRUE(dialogs.textInput("\u0628c"));
    EXPECT_TRUE(dialogs.keyDown(8));
    EXPECT_TRUE(dialogs.keyDown(8));  // takes the whole two-byte letter
    EXPECT_EQ(dialogs.shownEntry(777), "ab");
    h.tap("dialog777.panel.button1");
    h.advance(0);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0], (DialogResult{777, 1, "ab"}));
}

// Enter picks button 1 when there is one, and button 0 when it is alone; a third button is not
// reached this way. Escape and back both pick button 0.
TEST_F(DrawnDialogsTest, EnterPressesTheFurtherButtonAndEscapeTheCancelButton) {
    struct Case {
        std::vector<std::string> buttons;
        int key;
        int expected;
    };
    const std::vector<Case> cases = {
        {{"cancel", "Okay"}, keys::enter, 1},          {{"OK"}, keys::enter, 0},
        {{"cancel", "Okay", "Later"}, keys::enter, 1}, {{"cancel", "Okay"}, keys::escape, 0},
        {{"cancel", "Okay"}, keys::back, 0},
    };
    for (const Case& c : cases) {
        // All rows use id 963, so the earlier result is cleared and each dialog must be closed
        // before the next one opens.
        closed.clear();
        dialogs.showInput({.id = 963, .text = "pw", .buttons = c.buttons});
        EXPECT_TRUE(dialogs.keyDown(c.key));
        h.advance(0);
        ASSERT_EQ(closed.size(), 1u) << "key " << c.key;
        EXPECT_EQ(closed[0], (DialogResult{963, c.expected, "pw"})) << "key " << c.key;
        EXPECT_FALSE(dialogs.isOpen(963));
    }
}

// One dot stands for each letter, not for each byte: "p", the Arabic letter and two "s" are five
// bytes but four dots. Masking changes the drawing only, and the result carries the real text.
TEST_F(DrawnDialogsTest, AMaskedEntryShowsDotsButReportsTheText) {
    dialogs.showInput({.id = 963, .entry = TextEntry::Masked, .buttons = {"cancel", "ok"}});
    dialogs.textInput("p\u0627ss");
    EXPECT_EQ(dialogs.shownEntry(963), "\u2022\u2022\u2022\u2022");
    auto* shown = dynamic_cast<TextField*>(find("dialog963.panel.entry.text"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text().find('p'), std::string::npos) << "the drawn entry must not show the password";
    dialogs.keyDown(keys::enter);
    h.advance(0);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].text, "p\u0627ss");
}

TEST_F(DrawnDialogsTest, TheBackdropSwallowsTapsAndDragsMeantForContentBelow) {
    int stagePresses = 0;
    // Listens on the stage itself, where a press on the content also arrives. This catches a
    // backdrop that blocks clicks but still lets the press through.
    Connection c = h.stage().on(events::mouseDown, [&](Event&) { ++stagePresses; });
    h.tapAt(100, 100);
    EXPECT_EQ(contentClicks, 1) << "without a dialog the content takes the tap";
    EXPECT_EQ(stagePresses, 1);

    // 0 is an ordinary id here, not a sign for "no dialog".
    dialogs.showAlert({.id = 0, .title = "Notice", .buttons = {"OK"}});
    h.tapAt(100, 100);
    // The two taps are near opposite corners, so the backdrop has to cover the whole stage and not
    // just the area around the panel.
    h.tapAt(1900, 1070);
    EXPECT_EQ(contentClicks, 1);
    EXPECT_EQ(stagePresses, 1) << "a stage listener (a list's scroller) must not hear presses on the backdrop";
    EXPECT_TRUE(closed.empty()) << "a tap on the backdrop presses no button";
    EXPECT_TRUE(dialogs.isOpen(0));

    h.tap("dialog0.panel.button0");
    // The loop has not run since the button was tapped, so the backdrop must already be gone with
    // the tap itself.
    h.tapAt(100, 100);
    EXPECT_EQ(contentClicks, 2) << "once closed, the content takes taps again";
}

// A full-screen container added last would normally lie on top of everything. The overlay has to
// stay above it, so the content gets no click and the dialog's button can still be tapped.
TEST_F(DrawnDialogsTest, ScreensAddedLaterStayBelowTheDialog) {
    dialogs.showAlert({.id = 0, .buttons = {"OK"}});
    auto later = std::make_shared<Container>();
    later->setName("later");
    later->graphics().beginFill(0xFF0000);
    later->graphics().drawRect(0, 0, 1920, 1080);
    later->graphics().endFill();
    int laterClicks = 0;
    Connection c = later->on(events::click, [&](Event&) { ++laterClicks; });
    h.stage().addChild(later);
    h.tapAt(50, 50);
    EXPECT_EQ(laterClicks, 0);
    h.tap("dialog0.panel.button0");  // fails when the new screen covers the button
    h.advance(0);
    EXPECT_EQ(closed.size(), 1u);
}

// The answer tells whether a dialog was there to remove: the second call finds none and answers
// false, although a toast is still showing.
TEST_F(DrawnDialogsTest, RemoveAllAnswersWhetherOneWasDismissedAndReportsCancelledOnly) {
    EXPECT_FALSE(dialogs.removeAll());
    dialogs.showProgress({.id = 555, .title = "Loading...", .message = "Please Wait .. "});
    dialogs.showAlert({.id = 888, .title = "Update", .buttons = {"Update"}});
    dialogs.showToast("still here");
    EXPECT_TRUE(dialogs.removeAll());
    EXPECT_FALSE(dialogs.removeAll());
    EXPECT_EQ(find("dialog555"), nullptr);
    EXPECT_EQ(find("dialog888"), nullptr);
    EXPECT_NE(find("toast"), nullptr) << "removeAll leaves toasts";
    h.advance(0);
    // The ids come in the order in which the dialogs were opened, and like results they are
    // reported only once the loop runs.
    EXPECT_EQ(cancelled, (std::vector<int>{555, 888}));
    EXPECT_TRUE(closed.empty()) << "dialog 888 must not open the update link when dismissed";
    h.tapAt(100, 100);
    EXPECT_EQ(contentClicks, 1);
}

// A second call with the same id finds nothing and answers false, while the progress dialog with
// another id stays open.
TEST_F(DrawnDialogsTest, DismissTakesOnlyThatId) {
    dialogs.showAlert({.id = 666, .buttons = {"NO", "OK"}});
    dialogs.showProgress({.id = 555});
    EXPECT_TRUE(dialogs.dismiss(666));
    EXPECT_FALSE(dialogs.dismiss(666));
    EXPECT_TRUE(dialogs.isOpen(555));
    EXPECT_EQ(find("dialog666"), nullptr);
    EXPECT_NE(find("dialog555"), nullptr);
}

// Keys belong to the dialog opened last. The "x" typed over the alert is swallowed, so the input
// beneath ends with "y" alone.
TEST_F(DrawnDialogsTest, KeysGoToTheNewestDialogAndAreAllTakenWhileOneIsOpen) {
    EXPECT_FALSE(dialogs.keyDown(keys::enter)) << "with no dialog, keys go on to the stage";
    EXPECT_FALSE(dialogs.textInput("a"));
    dialogs.showInput({.id = 963, .buttons = {"cancel", "ok"}});
    dialogs.showAlert({.id = 0, .buttons = {"OK"}});
    EXPECT_TRUE(dialogs.textInput("x")) << "an alert on top takes typing, so it reaches no field beneath";
    // The alert has no use for this key but still takes it; otherwise it would go on to the stage
    // behind.
    EXPECT_TRUE(dialogs.keyDown(37));
    EXPECT_TRUE(dialogs.keyDown(keys::enter));  // closes the alert on top
    // The alert's result is still waiting on the loop, yet typing already reaches the input,
    // because the alert stopped being open when Enter was pressed.
    EXPECT_TRUE(dialogs.textInput("y"));
    EXPECT_TRUE(dialogs.keyDown(keys::enter));
    h.advance(0);
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[0], (DialogResult{0, 0, ""}));
    EXPECT_EQ(closed[1], (DialogResult{963, 1, "y"}));
}

// There is no button to press, so Enter and back are taken without effect and the dialog ends only
// when the program removes it.
TEST_F(DrawnDialogsTest, AProgressDialogIgnoresKeysAndTurnsItsMarkUntilRemoved) {
    dialogs.showProgress({.id = 555, .title = "Loading...", .message = "Please Wait .. "});
    EXPECT_TRUE(dialogs.keyDown(keys::enter));
    EXPECT_TRUE(dialogs.keyDown(keys::back));
    h.advance(0.5);
    EXPECT_TRUE(dialogs.isOpen(555));
    EXPECT_TRUE(closed.empty());
    auto* mark = find("dialog555.panel.spinner");
    ASSERT_NE(mark, nullptr);
    const double before = mark->rotation();
    // The mark must be driven by something other than the stage's tweens, or it would stand still
    // from here on.
    h.tweens().killAll();  // a screen stopping its tweens must not freeze the mark
    h.advance(0.26);
    EXPECT_NE(mark->rotation(), before);
    EXPECT_TRUE(dialogs.removeAll());
}

// With Arabic texts button 0 stands to the right of button 1, and with English ones to its left.
// Only the places change; the indexes in the result keep their meaning.
TEST_F(DrawnDialogsTest, ArabicDialogsMirrorTheButtonRow) {
    dialogs.showAlert({.id = 300, .title = "غلق", .buttons = {"لا", "موافق"}});
    EXPECT_GT(centreX("dialog300.panel.button0"), centreX("dialog300.panel.button1"));
    // Frees id 300 for the next dialog at once, without a turn of the loop.
    dialogs.removeAll();
    dialogs.showAlert({.id = 300, .title = "close ..!!", .buttons = {"NO", "Save"}});
    EXPECT_LT(centreX("dialog300.panel.button0"), centreX("dialog300.panel.button1"));
    auto* title = dynamic_cast<TextField*>(find("dialog300.panel.title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "close ..!!");
}

// Turning the stage from 1920 by 1080 to 800 by 1280 lays the open dialog out anew. The objects
// are looked up again after the resize, so the test does not depend on the old ones being kept.
TEST_F(DrawnDialogsTest, AResizeRelaysOpenDialogsAndKeepsTheTypedText) {
    dialogs.showInput({.id = 777, .buttons = {"cancel", "Okay"}});
    dialogs.textInput("abc");
    h.stage().resize(800, 1280);
    const Rect backdrop = find("dialog777")->getBounds(&h.stage());
    EXPECT_GE(backdrop.width, 800);
    EXPECT_GE(backdrop.height, 1280);
    const Rect panel = find("dialog777.panel")->getBounds(&h.stage());
    EXPECT_GE(panel.x, 0);
    EXPECT_LE(panel.right(), 800);
    h.tap("dialog777.panel.button1");
    h.advance(0);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].text, "abc");
}

// Toasts queue: the long one waits until the short one has gone at 2 s and then has its own 3.5 s.
// Checks just before and after each end, 1.85 and 2.01 s, then 3.0 and 3.51 s, pin down both
// lengths.
TEST_F(DrawnDialogsTest, ToastsFadeAndGoOnVirtualTimeOneAfterAnother) {
    dialogs.showToast("sending...");
    dialogs.showToast("Mail sent succesfuly", ToastLength::Long);
    // Toasts must keep time without the stage's tweens, since a screen may stop those while one is
    // showing.
    h.tweens().killAll();
    auto first = dialogs.toastView();
    ASSERT_NE(first, nullptr);
    h.advance(1.0);
    EXPECT_DOUBLE_EQ(first->alpha(), 1.0);
    h.advance(0.85);  // 1.85 s: fading out
    EXPECT_GT(first->alpha(), 0.0);
    EXPECT_LT(first->alpha(), 1.0);
    h.advance(0.16);  // 2.01 s
    EXPECT_EQ(first->parent(), nullptr) << "a short toast is gone after 2 s";
    auto second = dialogs.toastView();
    ASSERT_NE(second, nullptr);
    auto* text = dynamic_cast<TextField*>(findByPathSuffix(*second, "text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Mail sent succesfuly");
    h.advance(3.0);
    EXPECT_NE(second->parent(), nullptr) << "a long toast stays 3.5 s";
    h.advance(0.51);
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(dialogs.toastView(), nullptr);
}

TEST_F(DrawnDialogsTest, AToastTakesNoTapsAndShowsAboveDialogs) {
    dialogs.showToast("hello");
    h.advance(0.5);
    const Rect r = dialogs.toastView()->getBounds(&h.stage());
    // The tap is aimed at the middle of the toast, and the content below still gets its click.
    h.tapAt(r.x + r.width / 2, r.y + r.height / 2);
    EXPECT_EQ(contentClicks, 1);
    dialogs.showAlert({.id = 0, .buttons = {"OK"}});
    ASSERT_NE(dialogs.toastView()->parent(), nullptr);
    const Container* layer = overlay.dialogs().get();
    // The toast's parent is compared with the dialog because those two are siblings in the layer,
    // and a higher index is drawn on top. The toast wins even though the dialog was opened later.
    const int toastsIndex = layer->getChildIndex(dialogs.toastView()->parent());
    const int dialogIndex = layer->getChildIndex(find("dialog0"));
    EXPECT_GT(toastsIndex, dialogIndex);
}

// Uses a layer of its own, so that the child count covers this one service and nothing of the
// fixture's.
TEST_F(DrawnDialogsTest, NothingRunsOnceTheServiceIsGone) {
    auto layer = std::make_shared<Container>();
    h.stage().addChild(layer);
    auto shortLived = std::make_unique<DrawnDialogs>(h.stage(), layer);
    shortLived->showInput({.id = 1, .buttons = {"OK"}});
    shortLived->showToast("bye");
    // Presses the only button, which leaves a result waiting on the loop when the service is
    // destroyed on the next line.
    shortLived->keyDown(keys::enter);
    shortLived.reset();
    EXPECT_EQ(layer->numChildren(), 0) << "the service takes its drawing with it";
    h.advance(5);  // the posted result and the toast's end must be dropped
}

}  // namespace
}  // namespace platform
