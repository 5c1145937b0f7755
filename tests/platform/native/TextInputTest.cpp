// Text inputs: focus, the entry rules, the drawn fields over all content, and the keyboard's route.

#include "platform/native/TextInput.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/native/DrawnDialogs.h"
#include "platform/native/DrawnTextInputs.h"
#include "platform/native/KeyboardRouter.h"
#include "platform/native/OverlayLayer.h"
#include "platform/native/RecordingTextInputs.h"
#include "support/Harness.h"

namespace platform {
namespace {

// [SECTION] Entry and focus rules, on fields that draw nothing

class TextInputTest : public ::testing::Test {
protected:
    // The default rectangle has a size, since a field of zero width refuses the focus.
    std::shared_ptr<TextInputField> make(Rect r = {10, 10, 300, 60}) {
        auto f = inputs.create();
        f->setViewport(r);
        return f;
    }
    RecordingTextInputs inputs;
};

TEST_F(TextInputTest, OnlyOneFieldIsFocusedAndOnlyItGetsTheKeys) {
    auto name = make();
    auto mail = make();
    std::vector<std::string> events;
    Connections c;
    c += name->focusOut.connect([&] { events.push_back("name out"); });
    c += mail->focusIn.connect([&] { events.push_back("mail in"); });
    // The return value tells whether the key was taken; false lets the caller offer it to
    // something else.
    EXPECT_FALSE(inputs.textInput("x")) << "with no focus the keys go on";
    name->focus();
    inputs.textInput("Sam");
    // Focusing one field takes the focus from the other, and the old field hears of it before the
    // new one does, as the recorded order shows.
    mail->focus();
    inputs.textInput("s@x.org");
    EXPECT_FALSE(name->focused());
    EXPECT_TRUE(mail->focused());
    EXPECT_EQ(inputs.focused(), mail);
    EXPECT_EQ(name->text(), "Sam");
    EXPECT_EQ(mail->text(), "s@x.org");
    EXPECT_EQ(events, (std::vector<std::string>{"name out", "mail in"}));
}

TEST_F(TextInputTest, TypingAndBackspaceSendChangedAndRespectTheLimit) {
    auto f = make();
    f->setMaxChars(4);
    int changes = 0;
    Connection c = f->changed.connect([&] { ++changes; });
    f->focus();
    // The limit counts characters and not bytes: these are three characters in four bytes, which
    // leaves room for one more.
    EXPECT_TRUE(inputs.textInput("ab\u0628"));
    EXPECT_TRUE(inputs.textInput("cdef"));  // only one more fits
    EXPECT_EQ(f->text(), "ab\u0628c");
    EXPECT_TRUE(inputs.textInput("z")) << "a full field still takes the typing, so it reaches nothing else";
    // Two insertions changed the text; the "z" was taken but altered nothing, so it sends no
    // signal.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(inputs.keyDown(8));
    // The first backspace removed "c"; this one removes U+0628 with both its bytes, leaving "ab"
    // and bringing the count of changes to 4.
    EXPECT_TRUE(inputs.keyDown(8));
    EXPECT_EQ(f->text(), "ab") << "backspace takes a whole letter, never half of one";
    EXPECT_EQ(changes, 4);
    f->setText("by code");
    EXPECT_EQ(changes, 4) << "text set by code sends nothing";
    f->setText("");
    // The key is taken even though there is nothing to delete, so it does not fall through to the
    // stage.
    EXPECT_TRUE(inputs.keyDown(8));
    EXPECT_EQ(changes, 4) << "backspace in an empty field changes nothing";
}

TEST_F(TextInputTest, EnterReturnsInOneLineAndBreaksTheLineInMany) {
    auto chat = make();
    auto message = make();
    message->setLineMode(LineMode::Multi);
    int returns = 0;
    std::vector<int> keys;
    Connections c;
    c += chat->returned.connect([&] { ++returns; });
    c += chat->keyDown.connect([&](int k) { keys.push_back(k); });
    c += message->returned.connect([&] { ++returns; });
    chat->focus();
    // The break is dropped and the rest kept, so pasted text of several lines joins into one.
    inputs.textInput("hi\nthere");
    EXPECT_EQ(chat->text(), "hithere") << "one line takes no line break";
    // One press sends both signals: returned, and keyDown with the code 13.
    EXPECT_TRUE(inputs.keyDown(keys::enter));
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(keys, (std::vector<int>{13}));
    message->focus();
    inputs.textInput("a");
    // In a field of many lines Enter becomes part of the text and sends no returned, so the
    // counter stays at 1.
    inputs.keyDown(keys::enter);
    inputs.textInput("b");
    EXPECT_EQ(message->text(), "a\nb");
    EXPECT_EQ(returns, 1);
}

TEST_F(TextInputTest, OtherKeysGoOnToTheStage) {
    auto f = make();
    f->focus();
    EXPECT_FALSE(inputs.keyDown(keys::back)) << "the back key must still reach the screen";
    EXPECT_FALSE(inputs.keyDown(37));
}

TEST_F(TextInputTest, MaskedFieldsShowDotsAndKeepTheText) {
    auto pass = make();
    pass->setEntry(TextEntry::Masked);
    pass->focus();
    // Four characters in five bytes must show four dots; a mask made by bytes would show five.
    inputs.textInput("p\u0627ss");
    EXPECT_EQ(pass->displayText(), "\u2022\u2022\u2022\u2022");
    EXPECT_EQ(pass->text(), "p\u0627ss");
}

TEST_F(TextInputTest, HiddenFieldsCannotHoldTheFocus) {
    auto f = make();
    f->focus();
    f->setViewport({10, 10, 0, 60});  // a screen hides its inputs with width 0 before it fades out
    EXPECT_FALSE(f->focused());
    EXPECT_FALSE(inputs.textInput("x"));
    // Asking for the focus while the width is still zero has no effect.
    f->focus();
    EXPECT_FALSE(f->focused());
    f->setViewport({10, 10, 300, 60});
    f->focus();
    // Hiding a field takes its focus away just as a zero width does.
    f->setVisible(false);
    EXPECT_EQ(inputs.focused(), nullptr);
}

TEST_F(TextInputTest, AFieldThatIsNotEditableTakesNoKeys) {
    auto f = make();
    f->setEditable(false);
    f->focus();
    // Keys are refused and not swallowed, unlike in a full field, so they remain free for others.
    EXPECT_FALSE(inputs.textInput("x"));
    EXPECT_FALSE(inputs.keyDown(keys::enter));
    EXPECT_EQ(f->text(), "");
}

TEST_F(TextInputTest, AListenerMayDropTheFieldItListensTo) {
    auto f = make();
    // The test holds its single reference in f, and the listener drops it while keyDown is still
    // at work on that field. The call must finish normally and leave nothing focused.
    Connection c = f->returned.connect([&] { f.reset(); });
    f->focus();
    EXPECT_TRUE(inputs.keyDown(keys::enter));
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(inputs.focused(), nullptr);
    EXPECT_FALSE(inputs.textInput("x"));
}

TEST_F(TextInputTest, FieldsOutlivingTheirServiceCannotBeFocused) {
    // The service is held by pointer so that it can be destroyed before the field it created.
    auto service = std::make_unique<RecordingTextInputs>();
    auto f = service->create();
    f->setViewport({0, 0, 10, 10});
    f->focus();
    service.reset();
    EXPECT_FALSE(f->focused());
    // Focus belongs to the service, so with the service gone this does nothing, while the field's
    // own text can still be changed.
    f->focus();
    EXPECT_FALSE(f->focused());
    EXPECT_TRUE(f->typeText("still a field")) << "typing straight into it still works";
}

// [SECTION] Drawn fields over the stage

class DrawnTextInputsTest : public ::testing::Test {
protected:
    DrawnTextInputsTest() {
        auto screen = std::make_shared<Container>();
        screen->setName("screen");
        // The rectangle covers the whole stage, so a tap that nothing above it takes always lands
        // on the screen and is counted.
        screen->graphics().beginFill(0x224466);
        screen->graphics().drawRect(0, 0, 1920, 1080);
        screen->graphics().endFill();
        taps_ += screen->on(events::click, [this](Event&) { ++screenClicks; });
        h.stage().addChild(screen);  // added after the overlay: the overlay must rise above it
    }

    support::Harness h{1920, 1080};
    OverlayLayer overlay{h.stage()};
    // The fields are drawn into a layer of the overlay, which itself needs the harness's stage,
    // hence the order of these members.
    DrawnTextInputs inputs{h.stage(), overlay.inputs()};
    int screenClicks = 0;

private:
    Connections taps_;
};

TEST_F(DrawnTextInputsTest, ATapInsideFocusesAndATapElsewhereBlurs) {
    auto a = inputs.create();
    a->setViewport({100, 100, 400, 60});
    auto b = inputs.create();
    b->setViewport({100, 300, 400, 60});
    // The point lies inside the first field, which spans 100 to 500 across and 100 to 160 down.
    h.tapAt(300, 130);
    EXPECT_TRUE(a->focused());
    EXPECT_EQ(screenClicks, 0) << "the field takes its own tap, as a native control does";
    h.tapAt(300, 330);
    EXPECT_TRUE(b->focused());
    EXPECT_FALSE(a->focused());
    // This point is outside both fields: the tap blurs the focused one and still reaches the
    // screen, which brings the count to 1.
    h.tapAt(1000, 800);
    EXPECT_EQ(inputs.focused(), nullptr);
    EXPECT_EQ(screenClicks, 1);
}

TEST_F(DrawnTextInputsTest, TheFieldIsDrawnAtItsViewportWithTheShownText) {
    auto f = inputs.create();
    f->setFontSize(36);
    f->setViewport({200, 150, 500, 70});
    f->setEntry(TextEntry::Masked);
    f->focus();
    inputs.textInput("abc");
    auto view = DrawnTextInputs::viewOf(*f);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parent(), overlay.inputs().get());
    // The bounds are taken in the stage's coordinates, so they can be compared with the viewport
    // directly, wherever the layer sits.
    const Rect box = view->getBounds(&h.stage());
    EXPECT_DOUBLE_EQ(box.x, 200);
    EXPECT_DOUBLE_EQ(box.y, 150);
    auto text = view->child<TextField>("text");
    ASSERT_NE(text, nullptr);
    // The drawn text is the masked form: three dots for "abc".
    EXPECT_EQ(text->text(), "\u2022\u2022\u2022");
    EXPECT_EQ(text->format().size, 36);
    EXPECT_TRUE(view->child<Shape>("caret")->visible());
    f->blur();
    EXPECT_FALSE(view->child<Shape>("caret")->visible());
    f->setVisible(false);
    EXPECT_FALSE(view->visible());
    // The tap falls within the old viewport, 200 to 700 by 150 to 220, and goes through to the
    // screen because the view is hidden.
    h.tapAt(300, 180);
    EXPECT_FALSE(f->focused()) << "a hidden field takes no tap";
    EXPECT_EQ(screenClicks, 1);
}

TEST_F(DrawnTextInputsTest, ADroppedFieldLeavesTheScreen) {
    auto f = inputs.create();
    f->setViewport({0, 0, 100, 40});
    // Keeping the view allows its parent to be checked after the field itself has been dropped.
    auto view = DrawnTextInputs::viewOf(*f);
    f.reset();
    EXPECT_EQ(view->parent(), nullptr);
    h.tapAt(50, 20);
    EXPECT_EQ(screenClicks, 1);
}

TEST_F(DrawnTextInputsTest, AnOpenDialogTakesKeysBeforeTheFocusedField) {
    DrawnDialogs dialogs{h.stage(), overlay.dialogs()};
    KeyboardRouter router;
    // The router asks its receivers in the order they were added, so the dialogs must come before
    // the fields.
    router.add(dialogs);
    router.add(inputs);
    auto f = inputs.create();
    f->setViewport({100, 100, 400, 60});
    f->focus();
    EXPECT_TRUE(router.textInput("a"));
    dialogs.showInput({.id = 963, .buttons = {"cancel", "ok"}});
    EXPECT_TRUE(router.textInput("b"));
    // Enter closes the dialog at once for the keyboard: the loop is not turned, yet the next
    // letter goes to the field again. Of "a", "b" and "c" the field therefore holds "ac".
    EXPECT_TRUE(router.keyDown(keys::enter));
    EXPECT_TRUE(router.textInput("c"));
    EXPECT_FALSE(router.keyDown(keys::back)) << "what neither takes goes on to the stage";
    EXPECT_EQ(f->text(), "ac");
    // The dialog's backdrop lies over the field too.
    dialogs.showAlert({.id = 0, .buttons = {"OK"}});
    // The field is blurred first, so that if it were focused after the tap, the tap must have
    // reached it through the backdrop.
    f->blur();
    h.tapAt(300, 130);
    EXPECT_FALSE(f->focused());
}

}  // namespace
}  // namespace platform
