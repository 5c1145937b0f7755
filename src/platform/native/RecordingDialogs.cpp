// The recording dialog service.

#include "platform/native/RecordingDialogs.h"

#include "platform/core/Trace.h"

namespace platform {

void RecordingDialogs::showAlert(AlertDialog dialog) {
    Shown s;
    s.kind = DialogKind::Alert;
    s.id = dialog.id;
    s.title = std::move(dialog.title);
    s.message = std::move(dialog.message);
    s.buttons = fitButtons(std::move(dialog.buttons), DialogKind::Alert, dialog.id);
    // Title and buttons are read from the record because the dialog's own were moved out above.
    // The buttons must be fitted first, so that the direction is worked out from the ones kept.
    s.direction = directionOf(dialog.direction, s.title, s.buttons);
    shown_.push_back(std::move(s));
}

void RecordingDialogs::showInput(InputDialog dialog) {
    Shown s;
    s.kind = DialogKind::Input;
    s.id = dialog.id;
    s.title = std::move(dialog.title);
    s.message = std::move(dialog.message);
    s.text = std::move(dialog.text);
    s.entry = dialog.entry;
    s.buttons = fitButtons(std::move(dialog.buttons), DialogKind::Input, dialog.id);
    s.direction = directionOf(dialog.direction, s.title, s.buttons);
    shown_.push_back(std::move(s));
}

void RecordingDialogs::showProgress(ProgressDialog dialog) {
    Shown s;
    s.kind = DialogKind::Progress;
    s.id = dialog.id;
    s.title = std::move(dialog.title);
    s.message = std::move(dialog.message);
    s.direction = directionOf(dialog.direction, s.title, {});
    shown_.push_back(std::move(s));
}

void RecordingDialogs::showToast(std::string text, ToastLength length) {
    toasts_.push_back({std::move(text), length});
}

// Closes every open dialog with this id, not just the newest, and posts one cancellation for each.
// The records stay in the history as dismissed, so a second call finds nothing open and answers
// false.
bool RecordingDialogs::dismiss(int id) {
    bool any = false;
    for (auto& s : shown_) {
        if (s.state != State::Open || s.id != id) continue;
        s.state = State::Dismissed;
        postCancelled(id);
        any = true;
    }
    return any;
}

bool RecordingDialogs::removeAll() {
    bool any = false;
    for (auto& s : shown_) {
        if (s.state != State::Open) continue;
        s.state = State::Dismissed;
        postCancelled(s.id);
        any = true;
    }
    return any;
}

bool RecordingDialogs::isOpen(int id) const {
    return open(id) != nullptr;
}

int RecordingDialogs::openCount() const {
    int n = 0;
    for (const auto& s : shown_) n += s.state == State::Open ? 1 : 0;
    return n;
}

// The pointer leads into the history vector, so it holds only until the next dialog is shown or
// the history is cleared.
const RecordingDialogs::Shown* RecordingDialogs::last(int id) const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}

const RecordingDialogs::Shown* RecordingDialogs::last() const {
    return shown_.empty() ? nullptr : &shown_.back();
}

const RecordingDialogs::Shown* RecordingDialogs::open(int id) const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (it->id == id && it->state == State::Open) return &*it;
    return nullptr;
}

// Searches from the newest back; without an id any open dialog matches.
RecordingDialogs::Shown* RecordingDialogs::newestOpen(std::optional<int> id) {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (it->state == State::Open && (!id || it->id == *id)) return &*it;
    return nullptr;
}

bool RecordingDialogs::press(int id, int button, std::string text) {
    return pressShown(newestOpen(id), button, std::move(text));
}

// If the newest open dialog is a progress one, the press is refused, as it has no buttons; it does
// not fall through to an alert beneath.
bool RecordingDialogs::pressLast(int button, std::string text) {
    return pressShown(newestOpen(std::nullopt), button, std::move(text));
}

bool RecordingDialogs::pressShown(Shown* dialog, int button, std::string text) {
    if (!dialog) {
        debugTrace("dialogs", "press: no such dialog is open");
        return false;
    }
    // Buttons count from zero: with two buttons, 0 and 1 are accepted and 2 is refused.
    if (button < 0 || button >= static_cast<int>(dialog->buttons.size())) {
        debugTrace("dialogs",
                   "press: dialog " + std::to_string(dialog->id) + " has no button " + std::to_string(button));
        return false;
    }
    // Marked before the result is posted, so the dialog no longer counts as open when this
    // returns. With two open dialogs of the same id, a second press therefore reaches the older
    // one.
    dialog->state = State::Pressed;
    // Text given for an alert is dropped; its result carries an empty string.
    postClosed({dialog->id, button, dialog->kind == DialogKind::Input ? std::move(text) : std::string{}});
    return true;
}

// Posts no cancellations for dialogs still open, unlike removeAll, and invalidates pointers handed
// out by last and open.
void RecordingDialogs::clear() {
    shown_.clear();
    toasts_.clear();
}

}  // namespace platform
