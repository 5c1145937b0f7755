#pragma once
// The native text input: an edit field placed in stage coordinates over all content, as a phone places its own
// control over the app. `TextInputs::create()` makes one; the screen that made it owns it, and it is gone from the
// screen once dropped.
//
// Keys reach the focused field only, through the service's KeyboardSink side: typed text, backspace (8) and Enter
// (13). Only one field is focused at a time; a hidden field (not visible, or with an empty viewport) cannot hold the
// focus, so hiding a focused field blurs it. Typing and backspace send `changed`; Enter in a single-line field sends
// `keyDown` with 13 and then `returned`; in a multi-line field it starts a new line and sends `keyDown` only. Setting
// the text by code sends nothing.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/display/Geometry.h"
#include "platform/display/TextField.h"
#include "platform/native/KeyboardSink.h"
#include "platform/native/TextEntry.h"

namespace platform {

enum class LineMode { Single, Multi };
// The soft keyboard a phone would raise; the desktop types every kind alike.
enum class SoftKeyboard { Default, Email, Number, Url };

class TextInputs;

class TextInputField : public std::enable_shared_from_this<TextInputField> {
public:
    TextInputField();
    TextInputField(const TextInputField&) = delete;
    TextInputField& operator=(const TextInputField&) = delete;
    virtual ~TextInputField();

    // [SECTION] Place and look
    // The field's box in stage coordinates. An empty box hides the field.
    const Rect& viewport() const { return viewport_; }
    void setViewport(Rect r);
    LineMode lineMode() const { return lineMode_; }
    void setLineMode(LineMode mode);
    const std::string& fontName() const { return format_.font; }
    void setFontName(std::string font);
    double fontSize() const { return format_.size; }
    void setFontSize(double size);
    Rgb color() const { return format_.color; }
    void setColor(Rgb color);
    TextAlign align() const { return format_.align; }
    void setAlign(TextAlign align);
    const TextFormat& format() const { return format_; }
    // A border of 0 thickness is not drawn.
    double borderThickness() const { return borderThickness_; }
    Rgb borderColor() const { return borderColor_; }
    void setBorder(double thickness, Rgb color);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    // Visible, with a box that has an area.
    bool shown() const { return visible_ && !viewport_.empty(); }

    // [SECTION] Entry
    // The most characters typing may reach; 0 means no limit. Text set by code is not cut.
    int maxChars() const { return maxChars_; }
    void setMaxChars(int n);
    TextEntry entry() const { return entry_; }
    void setEntry(TextEntry entry);
    bool editable() const { return editable_; }
    void setEditable(bool v);
    const std::string& returnKeyLabel() const { return returnKeyLabel_; }
    void setReturnKeyLabel(std::string label);
    SoftKeyboard softKeyboard() const { return softKeyboard_; }
    void setSoftKeyboard(SoftKeyboard k) { softKeyboard_ = k; }
    bool autoCorrect() const { return autoCorrect_; }
    void setAutoCorrect(bool v) { autoCorrect_ = v; }

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // What the field shows: the text, or one dot per character when masked.
    std::string displayText() const;

    // [SECTION] Focus
    // Takes the keyboard from any other field of the same service; ignored, with a trace, while the field is hidden
    // or once its service is gone.
    void focus();
    void blur();
    bool focused() const { return focused_; }

    // [SECTION] Keys (the service routes them here while the field is focused; tests may call them directly)
    // Adds typed text at the end; answers whether the field took it.
    bool typeText(std::string_view utf8);
    // Backspace and Enter; answers whether the field took the key.
    bool pressKey(int keyCode);

    // [SECTION] Events
    Signal<> changed;
    Signal<> returned;
    Signal<int> keyDown;
    Signal<> focusIn;
    Signal<> focusOut;

protected:
    // Called after every change that shows: text, look, place, focus.
    virtual void refresh() {}

private:
    friend class TextInputs;
    struct Focus {
        std::weak_ptr<TextInputField> focused;
    };
    void setFocused(bool v);

    std::weak_ptr<Focus> focus_;
    Rect viewport_;
    LineMode lineMode_ = LineMode::Single;
    TextFormat format_;
    double borderThickness_ = 0;
    Rgb borderColor_ = 0xFFFFFF;
    bool visible_ = true;
    int maxChars_ = 0;
    TextEntry entry_ = TextEntry::Plain;
    bool editable_ = true;
    std::string returnKeyLabel_ = "default";
    SoftKeyboard softKeyboard_ = SoftKeyboard::Default;
    bool autoCorrect_ = true;
    std::string text_;
    bool focused_ = false;
};

// Makes the fields and routes the keyboard to the focused one.
class TextInputs : public KeyboardSink {
public:
    TextInputs();
    TextInputs(const TextInputs&) = delete;
    TextInputs& operator=(const TextInputs&) = delete;
    ~TextInputs() override;

    virtual std::shared_ptr<TextInputField> create() = 0;

    // The focused field, or null.
    std::shared_ptr<TextInputField> focused() const;
    void blurAll();
    // The fields made by this service that are still owned by someone, oldest first.
    std::vector<std::shared_ptr<TextInputField>> fields() const;

    // To the focused, shown field; nothing is taken without one.
    bool textInput(const std::string& utf8) override;
    bool keyDown(int keyCode) override;

protected:
    // Ties a new field to this service's focus and list; answers the field.
    std::shared_ptr<TextInputField> adopt(std::shared_ptr<TextInputField> field);

private:
    std::shared_ptr<TextInputField::Focus> focus_ = std::make_shared<TextInputField::Focus>();
    mutable std::vector<std::weak_ptr<TextInputField>> fields_;
};

}  // namespace platform
