// The text input field's state and entry rules, and the focus and key routing of the service.
//
// [SECTION] Settings
// [SECTION] Focus
// [SECTION] Keys
// [SECTION] The service

#include "platform/native/TextInput.h"

#include <algorithm>

#include "platform/core/Event.h"
#include "platform/core/Trace.h"
#include "platform/native/TextDirection.h"

namespace platform {

// [SECTION] Settings

TextInputField::TextInputField() {
    format_.font = "01_english";
    format_.size = 24;
    format_.color = 0xFFFFFF;
}

TextInputField::~TextInputField() = default;

void TextInputField::setViewport(Rect r) {
    viewport_ = r;
    // Tested after the new box is stored, since shown() reads it; a field that lost its area must
    // give up the focus.
    if (!shown()) blur();
    refresh();
}

void TextInputField::setLineMode(LineMode mode) {
    lineMode_ = mode;
    refresh();
}

void TextInputField::setFontName(std::string font) {
    format_.font = std::move(font);
    refresh();
}

void TextInputField::setFontSize(double size) {
    // A size that is not above zero, NaN included, leaves the former size in place.
    format_.size = size > 0 ? size : format_.size;
    refresh();
}

void TextInputField::setColor(Rgb color) {
    format_.color = color;
    refresh();
}

void TextInputField::setAlign(TextAlign align) {
    format_.align = align;
    refresh();
}

void TextInputField::setBorder(double thickness, Rgb color) {
    borderThickness_ = std::max(0.0, thickness);
    borderColor_ = color;
    refresh();
}

void TextInputField::setVisible(bool v) {
    visible_ = v;
    if (!shown()) blur();
    refresh();
}

void TextInputField::setMaxChars(int n) {
    // A negative limit becomes 0, which means no limit. Text already in the field is left as it
    // is, so nothing needs redrawing.
    maxChars_ = std::max(0, n);
}

void TextInputField::setEntry(TextEntry entry) {
    entry_ = entry;
    refresh();
}

void TextInputField::setEditable(bool v) {
    // The focus is not touched: a read-only field may hold it, but typeText and pressKey then
    // refuse their input.
    editable_ = v;
    refresh();
}

void TextInputField::setReturnKeyLabel(std::string label) {
    returnKeyLabel_ = std::move(label);
}

void TextInputField::setText(std::string text) {
    text_ = std::move(text);
    refresh();
}

std::string TextInputField::displayText() const {
    if (entry_ == TextEntry::Plain) return text_;
    std::string dots;
    // Counts code points rather than bytes, so a two-byte letter shows one dot.
    for (int i = codePointCount(text_); i > 0; --i) dots += "\u2022";
    return dots;
}

// [SECTION] Focus

void TextInputField::focus() {
    auto hub = focus_.lock();
    if (!hub) {
        debugTrace("textinput", "focus: the field's service is gone");
        return;
    }
    if (!shown()) {
        debugTrace("textinput", "focus: a hidden field cannot take the focus");
        return;
    }
    if (focused_) return;
    auto self = weak_from_this().lock();
    // The previous field is blurred before this one is entered in the hub, so its focusOut
    // listeners run while the service has no focused field.
    if (auto previous = hub->focused.lock(); previous && previous != self) previous->blur();
    hub->focused = weak_from_this();
    setFocused(true);
}

void TextInputField::blur() {
    if (!focused_) return;
    // The hub is cleared only if it still names this field, so a blur cannot take the focus from
    // another one. Once the service is gone, just the flag changes.
    if (auto hub = focus_.lock(); hub && hub->focused.lock().get() == this) hub->focused.reset();
    setFocused(false);
}

void TextInputField::setFocused(bool v) {
    if (focused_ == v) return;
    // Changed before refresh and the events, so that a listener reading focused() sees the new
    // state and a repeated call from it returns at once.
    focused_ = v;
    auto keep = weak_from_this().lock();  // a listener may drop the field
    refresh();
    if (v) {
        focusIn.emit();
    } else {
        focusOut.emit();
    }
}

// [SECTION] Keys

bool TextInputField::typeText(std::string_view utf8) {
    if (!editable_) return false;
    auto keep = weak_from_this().lock();  // a listener may drop the field
    std::string clean;
    // Filtering single bytes leaves UTF-8 whole, because the bytes of a longer sequence are all
    // 0x80 or above and pass.
    for (char ch : utf8) {
        // One line takes no line breaks; neither kind of field takes other control characters.
        if (ch == '\n' && lineMode_ == LineMode::Multi) {
            clean += ch;
        } else if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) {
            clean += ch;
        }
    }
    // With a limit of 5 and 4 code points present, typing "ab" adds "a". Text set by code may
    // exceed the limit; the count is then negative and nothing is added.
    if (maxChars_ > 0) clean = std::string(firstCodePoints(clean, maxChars_ - codePointCount(text_)));
    // Input that was filtered out or found no room still counts as taken, but sends no event.
    if (clean.empty()) return true;
    text_ += clean;
    refresh();
    changed.emit();
    return true;
}

bool TextInputField::pressKey(int keyCode) {
    if (!editable_ || (keyCode != 8 && keyCode != keys::enter)) return false;
    auto keep = weak_from_this().lock();  // a listener may drop the field
    // Sent before the edit, so a listener still reads the text as it was before the key.
    keyDown.emit(keyCode);
    if (keyCode == 8) {
        // Backspace in an empty field is taken, with keyDown sent but not changed.
        if (text_.empty()) return true;
        text_ = std::string(dropLastCodePoint(text_));
        refresh();
        changed.emit();
    } else if (lineMode_ == LineMode::Multi) {
        // Going through typeText makes the line break count against maxChars and send changed when
        // it is added.
        typeText("\n");
    } else {
        returned.emit();
    }
    return true;
}

// [SECTION] The service

TextInputs::TextInputs() = default;

TextInputs::~TextInputs() {
    // Fields that outlive the service keep their text but can no longer be focused.
    blurAll();
}

std::shared_ptr<TextInputField> TextInputs::focused() const {
    return focus_->focused.lock();
}

void TextInputs::blurAll() {
    if (auto field = focused()) field->blur();
}

std::vector<std::shared_ptr<TextInputField>> TextInputs::fields() const {
    // Drops the entries of fields nobody owns any more; fields_ is mutable so that this const
    // method can do it.
    std::erase_if(fields_, [](const auto& w) { return w.expired(); });
    std::vector<std::shared_ptr<TextInputField>> live;
    for (const auto& w : fields_)
        if (auto f = w.lock()) live.push_back(std::move(f));
    return live;
}

std::shared_ptr<TextInputField> TextInputs::adopt(std::shared_ptr<TextInputField> field) {
    // The field holds the hub weakly, so the hub goes with the service and a later focus() finds
    // it missing.
    field->focus_ = focus_;
    // Pruned here too, so the list does not grow with dropped fields when fields() is not called.
    std::erase_if(fields_, [](const auto& w) { return w.expired(); });
    fields_.push_back(field);
    return field;
}

bool TextInputs::textInput(const std::string& utf8) {
    auto field = focused();
    if (!field || !field->shown()) return false;
    return field->typeText(utf8);
}

bool TextInputs::keyDown(int keyCode) {
    auto field = focused();
    if (!field || !field->shown()) return false;
    return field->pressKey(keyCode);
}

}  // namespace platform
