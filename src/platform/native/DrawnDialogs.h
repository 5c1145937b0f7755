#pragma once
// The desktop's dialogs, drawn in the app above all content: a dim backdrop over the whole stage that takes every
// tap, a dark panel with the title, the message, the entry line of an input dialog and the buttons, and toasts near
// the bottom edge that take no taps.
//
// Keys reach the newest open dialog through the KeyboardSink side: typed text goes into an input dialog's entry,
// backspace (8) takes back one character, Enter (13) presses the first further button (the cancel button when there
// is no other) and Escape or the back key presses the cancel button. While a dialog is open it takes every key, so
// that nothing reaches the screen beneath; a progress dialog ignores them all. Toasts and the progress mark move on
// loop frames, not on tweens, so that stopping every tween of a screen never freezes them.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Container.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/native/Dialogs.h"
#include "platform/native/KeyboardSink.h"

namespace platform {

class DrawnDialogs : public Dialogs, public KeyboardSink {
public:
    // Draws into `layer`, which lies at the stage's origin above all content (OverlayLayer::dialogs()).
    DrawnDialogs(Stage& stage, std::shared_ptr<Container> layer);
    ~DrawnDialogs() override;

    void showAlert(AlertDialog dialog) override;
    void showInput(InputDialog dialog) override;
    void showProgress(ProgressDialog dialog) override;
    void showToast(std::string text, ToastLength length = ToastLength::Short) override;
    bool dismiss(int id) override;
    bool removeAll() override;
    bool isOpen(int id) const override;
    int openCount() const override;

    bool textInput(const std::string& utf8) override;
    bool keyDown(int keyCode) override;

    // What an input dialog's entry line shows now (dots when masked); empty when no such dialog is open.
    std::string shownEntry(int id) const;
    // The toast on screen, or null.
    std::shared_ptr<Container> toastView() const { return toast_.view; }

    // The longest text an entry line takes, in characters.
    static constexpr int kMaxEntry = 256;

private:
    struct Open;
    struct ToastItem {
        std::string text;
        ToastLength length;
    };
    struct ShownToast {
        std::shared_ptr<Container> view;
        std::string text;
        Seconds start = 0;
        Seconds duration = 0;
    };

    void open(std::unique_ptr<Open> dialog);
    // Builds (or rebuilds, after a resize) the dialog's drawing.
    void build(Open& dialog);
    void refreshEntry(Open& dialog);
    void pressButton(const Open* dialog, int button);
    double designScale() const;

    void showNextToast();
    void endToast();
    void layoutToast();
    void animate();
    bool animating() const;

    Stage& stage_;
    std::shared_ptr<Container> layer_;
    // Kept as the layer's last child, so that toasts show above every dialog.
    std::shared_ptr<Container> toasts_ = std::make_shared<Container>();
    std::vector<std::unique_ptr<Open>> open_;  // oldest first; the last one is on top
    std::deque<ToastItem> toastQueue_;
    ShownToast toast_;
    Connection resize_;
    Connection frames_;
    Lifetime lifetime_;
};

}  // namespace platform
