#pragma once
// A dialog service that draws nothing: it records every dialog and toast shown, and lets a test press a button of
// an open dialog, with a typed text. Results and cancellations reach the listeners on the loop, as in the app.

#include <optional>
#include <string>
#include <vector>

#include "platform/native/Dialogs.h"

namespace platform {

class RecordingDialogs : public Dialogs {
public:
    enum class State { Open, Pressed, Dismissed };

    struct Shown {
        DialogKind kind = DialogKind::Alert;
        int id = 0;
        std::string title;
        std::string message;
        std::string text;  // an input dialog's starting text
        TextEntry entry = TextEntry::Plain;
        std::vector<std::string> buttons;                      // as kept: one to three, none for progress
        TextDirection direction = TextDirection::LeftToRight;  // as resolved
        State state = State::Open;
    };

    struct Toast {
        std::string text;
        ToastLength length = ToastLength::Short;
    };

    explicit RecordingDialogs(Loop& loop) : Dialogs(loop) {}

    void showAlert(AlertDialog dialog) override;
    void showInput(InputDialog dialog) override;
    void showProgress(ProgressDialog dialog) override;
    void showToast(std::string text, ToastLength length = ToastLength::Short) override;
    bool dismiss(int id) override;
    bool removeAll() override;
    bool isOpen(int id) const override;
    int openCount() const override;

    // [SECTION] For tests
    // Every dialog shown, oldest first, with what became of it.
    const std::vector<Shown>& shown() const { return shown_; }
    const std::vector<Toast>& toasts() const { return toasts_; }
    // The newest dialog shown with this id (open or not), or the newest of all; null when none.
    const Shown* last(int id) const;
    const Shown* last() const;
    // The newest open dialog with this id; null when none.
    const Shown* open(int id) const;

    // Presses button `button` of the newest open dialog with `id`, as if `text` had been typed (input dialogs
    // only). Answers false, and changes nothing, when no such dialog is open or it has no such button.
    bool press(int id, int button, std::string text = {});
    // The same on the newest open dialog of all.
    bool pressLast(int button, std::string text = {});
    // Forgets the history (open dialogs are forgotten too).
    void clear();

private:
    Shown* newestOpen(std::optional<int> id);
    bool pressShown(Shown* dialog, int button, std::string text);

    std::vector<Shown> shown_;
    std::vector<Toast> toasts_;
};

}  // namespace platform
