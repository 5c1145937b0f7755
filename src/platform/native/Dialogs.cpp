// The parts every dialog service shares: fitting the button list and posting results on the loop.

#include "platform/native/Dialogs.h"

#include "platform/core/Trace.h"

namespace platform {

std::vector<std::string> Dialogs::fitButtons(std::vector<std::string> labels, DialogKind kind, int id) {
    // This must come before the empty check, or a progress dialog would be given an "OK" button.
    if (kind == DialogKind::Progress) return {};
    if (labels.empty()) {
        debugTrace("dialogs", "dialog " + std::to_string(id) + " has no button; it gets \"OK\"");
        labels.emplace_back("OK");
    }
    if (static_cast<int>(labels.size()) > kMaxButtons) {
        debugTrace("dialogs", "dialog " + std::to_string(id) + " has more than three buttons; the rest are dropped");
        // Labels go from the end, so those kept hold their index: of five labels, 0, 1 and 2 stay.
        labels.resize(kMaxButtons);
    }
    return labels;
}

// An explicit direction wins over the texts. A progress dialog passes no labels, so its title
// alone decides.
TextDirection Dialogs::directionOf(TextDirection wanted, const std::string& title,
                                   const std::vector<std::string>& buttons) {
    if (wanted != TextDirection::Auto) return wanted;
    if (containsArabic(title)) return TextDirection::RightToLeft;
    for (const auto& label : buttons)
        if (containsArabic(label)) return TextDirection::RightToLeft;
    return TextDirection::LeftToRight;
}

// The result moves into the queued call, so the dialog it came from may be destroyed before the
// call runs.
void Dialogs::postClosed(DialogResult result) {
    // Guarded by lifetime_, which this service owns.
    loop_.callLater(lifetime_.token(), 0, [this, result = std::move(result)] { closed.emit(result); });
}

void Dialogs::postCancelled(int id) {
    loop_.callLater(lifetime_.token(), 0, [this, id] { cancelled.emit(id); });
}

}  // namespace platform
