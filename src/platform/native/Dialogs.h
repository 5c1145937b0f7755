#pragma once
// Native dialogs: alerts, text-input dialogs, a progress dialog and toasts. Every dialog carries a numeric id; one
// `closed` event reports, for every dialog, the id, the pressed button and the typed text.
//
// Buttons are given as labels, one to three: index 0 is the cancel button, 1 and 2 the further buttons, and the
// closed event names the pressed one by that index. Results always arrive on the loop, never inside the tap or key
// that pressed the button. A dialog dismissed by code (`dismiss`, `removeAll`) gives no result: it is reported on
// `cancelled` only, so that dismissing a dialog never runs the action of one of its buttons.
//
// The caller passes the texts in the player's language. With TextDirection::Auto a dialog lays out right to left
// when its title or one of its button labels holds an Arabic letter; the message is not looked at, because it may
// carry a player's name in either script.

#include <string>
#include <vector>

#include "platform/core/Loop.h"
#include "platform/core/Signal.h"
#include "platform/native/TextDirection.h"
#include "platform/native/TextEntry.h"

namespace platform {

enum class DialogKind { Alert, Input, Progress };
enum class ToastLength { Short, Long };

struct AlertDialog {
    int id = 0;
    std::string title{};
    std::string message{};
    std::vector<std::string> buttons{};  // [0] cancel, then up to two further buttons
    TextDirection direction = TextDirection::Auto;
};

struct InputDialog {
    int id = 0;
    std::string title{};
    std::string message{};
    std::string text{};  // the text the entry starts with
    TextEntry entry = TextEntry::Plain;
    std::vector<std::string> buttons{};
    TextDirection direction = TextDirection::Auto;
};

// A progress dialog has no buttons; only `dismiss` or `removeAll` take it away.
struct ProgressDialog {
    int id = 0;
    std::string title{};
    std::string message{};
    TextDirection direction = TextDirection::Auto;
};

struct DialogResult {
    int id = 0;
    int button = 0;      // 0 the cancel button, 1 the first further button, 2 the second
    std::string text{};  // what was typed, for an input dialog; empty otherwise
    friend bool operator==(const DialogResult&, const DialogResult&) = default;
};

class Dialogs {
public:
    static constexpr int kMaxButtons = 3;
    // How long a toast stays on screen, fading out included.
    static constexpr Seconds kShortToast = 2.0;
    static constexpr Seconds kLongToast = 3.5;

    explicit Dialogs(Loop& loop) : loop_(loop) {}
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;
    virtual ~Dialogs() = default;

    Loop& loop() const { return loop_; }

    // Each shows a new dialog above those already open; an id may be open more than once. An alert or input
    // dialog without buttons gets one "OK" cancel button, and labels past the third are dropped, with a trace.
    virtual void showAlert(AlertDialog dialog) = 0;
    virtual void showInput(InputDialog dialog) = 0;
    virtual void showProgress(ProgressDialog dialog) = 0;
    // Toasts take no taps and queue: each shows once the one before it has gone.
    virtual void showToast(std::string text, ToastLength length = ToastLength::Short) = 0;

    // Takes away every open dialog with this id, without a result; answers whether there was one.
    virtual bool dismiss(int id) = 0;
    // Takes away every open dialog (toasts stay); answers whether there was one.
    virtual bool removeAll() = 0;
    virtual bool isOpen(int id) const = 0;
    virtual int openCount() const = 0;

    // The result of a dialog closed by one of its buttons.
    Signal<const DialogResult&> closed;
    // The id of a dialog taken away by code, once per dialog.
    Signal<int> cancelled;

    static Seconds toastDuration(ToastLength length) { return length == ToastLength::Long ? kLongToast : kShortToast; }

protected:
    // The button labels a dialog of `kind` keeps: none for progress, one to three otherwise.
    static std::vector<std::string> fitButtons(std::vector<std::string> labels, DialogKind kind, int id);
    // The direction to lay a dialog out in: the wanted one, or from its title and button labels.
    static TextDirection directionOf(TextDirection wanted, const std::string& title,
                                     const std::vector<std::string>& buttons);
    // Send the events on the loop; they are dropped once this service is gone.
    void postClosed(DialogResult result);
    void postCancelled(int id);

private:
    Loop& loop_;
    Lifetime lifetime_;
};

}  // namespace platform
