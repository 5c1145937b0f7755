// The desktop's drawn dialogs and toasts.
//
// [SECTION] Layout constants
// [SECTION] Showing and taking away
// [SECTION] Drawing a dialog
// [SECTION] Keys and buttons
// [SECTION] Toasts and motion

#include "platform/native/DrawnDialogs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Trace.h"
#include "platform/display/MovieClip.h"

namespace platform {

// [SECTION] Layout constants
// Design units of the 1920 x 1080 design; the drawing is scaled to the stage.

namespace {

// The long side is matched to the stage's width in landscape and to its height in portrait; see
// designScale().
constexpr double kDesignLong = 1920;
constexpr double kDesignShort = 1080;
constexpr double kPanelWidth = 1000;
constexpr double kPadding = 48;
constexpr double kGap = 28;
constexpr double kTitleSize = 44;
constexpr double kBodySize = 32;
constexpr double kButtonHeight = 96;
constexpr double kButtonMaxWidth = 320;
constexpr double kButtonGap = 32;
constexpr double kButtonLabelPad = 16;
constexpr double kEntryHeight = 88;
constexpr double kEntryPad = 20;
constexpr double kSpinnerRadius = 30;
constexpr int kSpinnerDots = 8;
constexpr Seconds kSpinnerTurn = 1.0;
constexpr double kToastSize = 30;
constexpr double kToastPadX = 40;
constexpr double kToastPadY = 22;
constexpr double kToastBottom = 140;
constexpr Seconds kToastFadeIn = 0.15;
constexpr Seconds kToastFadeOut = 0.3;

constexpr Rgb kPanelColor = 0x000000;
constexpr double kPanelAlpha = 0.6;
constexpr double kBackdropAlpha = 0.45;
constexpr double kPanelCorner = 36;  // radius 18
constexpr Rgb kButtonFill = 0x1B5E3A;
constexpr Rgb kGold = 0xE8B923;
constexpr double kButtonBorder = 3;
constexpr double kButtonCorner = 32;  // radius 16
constexpr Rgb kText = 0xFFFFFF;
constexpr Rgb kSecondaryText = 0xD6E4DA;

const char* const kBullet = "\u2022";

std::string fontFor(bool arabic) {
    return arabic ? "01_arabic" : "01_english";
}

// Format, wrapping and width are set before the text, and the height is measured last because it
// depends on all of them. The height is at least 1.25 times the size, so an empty text of size 32
// still takes 40 units. The font is the Arabic one for a right-to-left field or for a text holding
// an Arabic letter.
std::shared_ptr<TextField> makeText(std::string name, const std::string& text, double size, bool bold, TextAlign align,
                                    bool rtl, double width, bool wrap) {
    auto field = std::make_shared<TextField>();
    field->setName(std::move(name));
    TextFormat format;
    format.font = fontFor(rtl || containsArabic(text));
    format.size = size;
    format.color = kText;
    format.bold = bold;
    format.align = align;
    field->setFormat(format);
    field->setMultiline(wrap);
    field->setWordWrap(wrap);
    field->setRightToLeft(rtl);
    field->setWidth(width);
    field->setText(text);
    field->setHeight(std::max(field->textHeight(), size * 1.25));
    field->setMouseEnabled(false);
    return field;
}

}  // namespace

// All that one open dialog needs to be drawn again from nothing: build() reads the texts, buttons
// and direction from here and replaces the drawn parts below. It lives on the heap behind a
// unique_ptr, so its address stays the same while open_ grows or shrinks, and pressButton() relies
// on that address as the dialog's identity.
struct DrawnDialogs::Open {
    DialogKind kind = DialogKind::Alert;
    int id = 0;
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    TextDirection direction = TextDirection::LeftToRight;
    TextEntry entry = TextEntry::Plain;
    // The real text even when the entry is masked. It is kept apart from the drawn field, so a
    // rebuild loses nothing.
    std::string typed;
    // Stays the same object for the dialog's whole life; a rebuild only replaces its children and
    // its backdrop.
    std::shared_ptr<Container> view = std::make_shared<Container>();
    // This, entryText and caret are set together for an input dialog and stay null for the other
    // kinds.
    std::shared_ptr<Container> entryBox;
    std::shared_ptr<TextField> entryText;
    std::shared_ptr<Shape> caret;
    // Set only for a progress dialog; animating() takes a non-null value as the sign that frames
    // are needed.
    std::shared_ptr<Shape> spinner;
    Connections taps;        // the view's own listeners
    Connections buttonTaps;  // the buttons' taps, made anew by every build
};

// [SECTION] Showing and taking away

DrawnDialogs::DrawnDialogs(Stage& stage, std::shared_ptr<Container> layer)
    : Dialogs(stage.loop()), stage_(stage), layer_(std::move(layer)) {
    if (!layer_) {
        debugTrace("dialogs", "no overlay layer given; dialogs draw in a layer of their own on the stage");
        layer_ = std::make_shared<Container>();
        stage_.addChild(layer_);
    }
    toasts_->setName("toasts");
    toasts_->setMouseEnabled(false);
    toasts_->setMouseChildren(false);
    layer_->addChild(toasts_);
    // Both guarded by connections this service owns.
    resize_ = stage_.on(events::resize, [this](Event&) {
        for (auto& dialog : open_) build(*dialog);
        layoutToast();
    });
    frames_ = loop().onFrame([this] { animate(); }, [this] { return animating(); });
}

// The listeners go first, so that neither a resize nor a frame can reach dialogs that are being
// torn down. The layer is shared and can outlive this service, so each view and the toast
// container must be taken out of it by hand.
DrawnDialogs::~DrawnDialogs() {
    frames_.disconnect();
    resize_.disconnect();
    for (auto& dialog : open_) dialog->view->removeFromParent();
    open_.clear();
    toasts_->removeFromParent();
}

void DrawnDialogs::showAlert(AlertDialog d) {
    auto o = std::make_unique<Open>();
    o->kind = DialogKind::Alert;
    o->id = d.id;
    o->title = std::move(d.title);
    o->message = std::move(d.message);
    o->buttons = fitButtons(std::move(d.buttons), DialogKind::Alert, d.id);
    // Runs after fitButtons() and reads the moved-in title and the kept labels, so an Arabic
    // fourth label, already dropped, does not turn the dialog.
    o->direction = directionOf(d.direction, o->title, o->buttons);
    open(std::move(o));
}

void DrawnDialogs::showInput(InputDialog d) {
    auto o = std::make_unique<Open>();
    o->kind = DialogKind::Input;
    o->id = d.id;
    o->title = std::move(d.title);
    o->message = std::move(d.message);
    // Cut to the same limit that textInput() keeps, so the room left there is never negative.
    o->typed = std::string(firstCodePoints(d.text, kMaxEntry));
    o->entry = d.entry;
    o->buttons = fitButtons(std::move(d.buttons), DialogKind::Input, d.id);
    o->direction = directionOf(d.direction, o->title, o->buttons);
    open(std::move(o));
}

void DrawnDialogs::showProgress(ProgressDialog d) {
    auto o = std::make_unique<Open>();
    o->kind = DialogKind::Progress;
    o->id = d.id;
    o->title = std::move(d.title);
    o->message = std::move(d.message);
    o->direction = directionOf(d.direction, o->title, {});
    open(std::move(o));
}

void DrawnDialogs::open(std::unique_ptr<Open> dialog) {
    Open& d = *dialog;
    d.view->setName("dialog" + std::to_string(d.id));
    // A modal dialog keeps presses and moves from everything beneath it, the stage's own listeners included (a
    // list's touch scroller listens there). Releases go on, so that a drag begun before the dialog still ends.
    // Guarded by the dialog's connections, which die with it.
    for (auto type : {events::mouseDown, events::mouseMove, events::click})
        d.taps += d.view->on(type, [](Event& e) { e.stopPropagation(); });
    // Built before it joins the layer and the list, so the dialog is complete when it first shows.
    build(d);
    // Inserting at the toast container's own index puts the new dialog above the earlier ones and
    // just below the toasts.
    layer_->addChildAt(d.view, std::max(0, layer_->getChildIndex(toasts_.get())));
    open_.push_back(std::move(dialog));
    loop().requestFrame();
}

// Ids can repeat, so the loop does not stop at the first match: two open dialogs with id 7 both
// go, and `cancelled` is sent twice.
bool DrawnDialogs::dismiss(int id) {
    bool any = false;
    for (auto it = open_.begin(); it != open_.end();) {
        if ((*it)->id != id) {
            ++it;
            continue;
        }
        (*it)->view->removeFromParent();
        // erase() hands back the next element, so the iterator must not be advanced here as well.
        it = open_.erase(it);
        postCancelled(id);
        any = true;
    }
    return any;
}

bool DrawnDialogs::removeAll() {
    // The list is emptied before any view is removed, so the service already counts no open dialog
    // while the views go. The taken list keeps the dialogs alive until the end and still tells
    // whether there were any.
    auto taken = std::move(open_);
    open_.clear();
    for (auto& dialog : taken) {
        dialog->view->removeFromParent();
        postCancelled(dialog->id);
    }
    return !taken.empty();
}

bool DrawnDialogs::isOpen(int id) const {
    return std::any_of(open_.begin(), open_.end(), [id](const auto& d) { return d->id == id; });
}

int DrawnDialogs::openCount() const {
    return static_cast<int>(open_.size());
}

// The search runs from the newest dialog down. Alerts and progress dialogs with the same id are
// passed over, since they have no entry text.
std::string DrawnDialogs::shownEntry(int id) const {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if ((*it)->id == id && (*it)->entryText) return (*it)->entryText->text();
    return {};
}

// [SECTION] Drawing a dialog

double DrawnDialogs::designScale() const {
    const double w = stage_.stageWidth();
    const double h = stage_.stageHeight();
    // The smaller ratio wins, so the whole design fits: a landscape stage of 2400 x 1080 gives
    // min(1.25, 1) = 1.
    const double s =
        stage_.landscape() ? std::min(w / kDesignLong, h / kDesignShort) : std::min(w / kDesignShort, h / kDesignLong);
    // Callers divide by the scale, so a stage without a size yet gets 1 instead of 0.
    return s > 0 ? s : 1;
}

// Draws the dialog from its stored state, both when it opens and after each resize. The parts are
// stacked downwards in design units, with y as the running top edge of the next part; the panel is
// scaled as a whole, while the backdrop is drawn in stage units.
void DrawnDialogs::build(Open& d) {
    const double stageW = stage_.stageWidth();
    const double stageH = stage_.stageHeight();
    const double s = designScale();
    const bool rtl = d.direction == TextDirection::RightToLeft;
    const TextAlign align = rtl ? TextAlign::Right : TextAlign::Left;

    d.view->removeChildren();
    d.view->graphics().clear();
    d.view->graphics().beginFill(0x000000, kBackdropAlpha);
    d.view->graphics().drawRect(0, 0, stageW, stageH);
    d.view->graphics().endFill();
    // The old buttons are gone, so their listeners go too; the drawn parts are cleared so that
    // each pointer left set belongs to this build.
    d.buttonTaps.clear();
    d.entryBox.reset();
    d.entryText.reset();
    d.caret.reset();
    d.spinner.reset();

    auto panel = std::make_shared<Container>();
    panel->setName("panel");
    panel->setScale(s);
    // stageW / s is the stage's width in design units. A stage with a size gives at least about
    // 1080, so the panel is 1000 wide and the inner width 904. With no width the sum would be -80;
    // the floor of 200 then keeps the inner width at 104, not below zero.
    const double panelW = std::max(200.0, std::min(kPanelWidth, stageW / s - 80));
    const double inner = panelW - 2 * kPadding;
    double y = kPadding;

    if (!d.title.empty()) {
        auto title = makeText("title", d.title, kTitleSize, true, align, rtl, inner, true);
        title->setPosition(kPadding, y);
        panel->addChild(title);
        y += title->height() + kGap;
    }

    if (d.kind == DialogKind::Progress) {
        auto spinner = std::make_shared<Shape>();
        spinner->setName("spinner");
        for (int i = 0; i < kSpinnerDots; ++i) {
            const double a = 2 * std::numbers::pi * i / kSpinnerDots;
            // Opacity climbs around the ring, from about 0.34 for the first dot to 1 for the last,
            // which is what makes the turning visible.
            spinner->graphics().beginFill(kGold, 0.25 + 0.75 * (i + 1) / kSpinnerDots);
            spinner->graphics().drawCircle(std::cos(a) * kSpinnerRadius * 0.75, std::sin(a) * kSpinnerRadius * 0.75,
                                           kSpinnerRadius * 0.22);
            spinner->graphics().endFill();
        }
        // With an inner width of 904 this leaves 904 - 60 - 28 = 816 beside the mark.
        const double textW = inner - 2 * kSpinnerRadius - kGap;
        auto message = makeText("message", d.message, kBodySize, false, align, rtl, textW, true);
        // The mark and the message are both centred on the taller of the two: a message 40 high
        // starts 10 below the row's top, as the mark is 60 high.
        const double rowH = std::max(2 * kSpinnerRadius, message->height());
        // Right to left, the mark moves to the right edge and the message starts at the left
        // padding.
        const double spinnerX = rtl ? kPadding + inner - kSpinnerRadius : kPadding + kSpinnerRadius;
        spinner->setPosition(spinnerX, y + rowH / 2);
        message->setPosition(rtl ? kPadding : kPadding + 2 * kSpinnerRadius + kGap, y + (rowH - message->height()) / 2);
        panel->addChild(spinner);
        panel->addChild(message);
        d.spinner = spinner;
        y += rowH + kPadding;
    } else {
        if (!d.message.empty()) {
            auto message = makeText("message", d.message, kBodySize, false, align, rtl, inner, true);
            message->setPosition(kPadding, y);
            panel->addChild(message);
            y += message->height() + kGap;
        }
        if (d.kind == DialogKind::Input) {
            auto box = std::make_shared<Container>();
            box->setName("entry");
            box->setPosition(kPadding, y);
            box->graphics().lineStyle(2, kSecondaryText, 0.8);
            box->graphics().beginFill(0x000000, 0.35);
            box->graphics().drawRoundRect(0, 0, inner, kEntryHeight, 24);
            box->graphics().endFill();
            // Clips text longer than the line. refreshEntry() also reads the entry's width back
            // from this rectangle, so it has to be set before that call.
            box->setScrollRect(Rect{0, 0, inner, kEntryHeight});
            auto text = std::make_shared<TextField>();
            text->setName("text");
            text->setMouseEnabled(false);
            auto caret = std::make_shared<Shape>();
            caret->setName("caret");
            caret->graphics().beginFill(kText);
            caret->graphics().drawRect(0, 0, 3, kBodySize * 1.2);
            caret->graphics().endFill();
            box->addChild(text);
            box->addChild(caret);
            panel->addChild(box);
            // The three pointers must be stored before refreshEntry(), which works on them and not
            // on the locals.
            d.entryBox = box;
            d.entryText = text;
            d.caret = caret;
            refreshEntry(d);
            y += kEntryHeight + kGap;
        }
        // fitButtons() leaves one to three labels here, so the division below never meets zero.
        const int n = static_cast<int>(d.buttons.size());
        // Three buttons share the inner width of 904 as (904 - 64) / 3 = 280 each. Two could have
        // 436 but stop at 320, which makes a row of 672 starting at 48 + 116 = 164.
        const double buttonW = std::min(kButtonMaxWidth, (inner - kButtonGap * (n - 1)) / n);
        const double rowW = n * buttonW + (n - 1) * kButtonGap;
        const double startX = kPadding + (inner - rowW) / 2;
        for (int slot = 0; slot < n; ++slot) {
            // Left to right the cancel button comes first; right to left the row is mirrored.
            const int index = rtl ? n - 1 - slot : slot;
            // The index, not the slot, names the button and goes into the result: with three
            // labels right to left, slot 0 shows label 2.
            const std::string& label = d.buttons[index];
            auto button = std::make_shared<Button>();
            button->setName("button" + std::to_string(index));
            button->graphics().lineStyle(kButtonBorder, kGold);
            button->graphics().beginFill(kButtonFill);
            // Drawn around the button's own origin, which is why its position below is the centre
            // of its slot.
            button->graphics().drawRoundRect(-buttonW / 2, -kButtonHeight / 2, buttonW, kButtonHeight, kButtonCorner);
            button->graphics().endFill();
            const double labelW = buttonW - 2 * kButtonLabelPad;
            // The label's reading direction follows its own script, not the dialog's, so an
            // English label in an Arabic dialog still reads left to right.
            auto text =
                makeText("label", label, kBodySize, true, TextAlign::Center, containsArabic(label), labelW, false);
            if (text->textWidth() > labelW) {
                // A long label shrinks to fit rather than spill over the border.
                TextFormat f = text->format();
                // A label 310 wide in a space of 248 goes from size 32 to 32 * 248 / 310 = 25.6;
                // the size never drops under 12.
                f.size = std::max(12.0, f.size * labelW / text->textWidth());
                text->setFormat(f);
                // The smaller size changes the height, and the centring below depends on it.
                text->setHeight(std::max(text->textHeight(), f.size * 1.25));
            }
            text->setPosition(-labelW / 2, -text->height() / 2);
            button->addChild(text);
            button->setPosition(startX + slot * (buttonW + kButtonGap) + buttonW / 2, y + kButtonHeight / 2);
            // The dialog is remembered by address because ids can repeat.
            const Open* which = &d;
            // Guarded by the dialog's connections: the lambda dies with the dialog.
            d.buttonTaps += button->on(events::click, [this, which, index](Event&) { pressButton(which, index); });
            panel->addChild(button);
        }
        y += kButtonHeight + kPadding;
    }

    // The background comes last because only now does y hold the panel's full height.
    panel->graphics().beginFill(kPanelColor, kPanelAlpha);
    panel->graphics().drawRoundRect(0, 0, panelW, y, kPanelCorner);
    panel->graphics().endFill();
    // The panel's size is in design units, so it is scaled before centring it on the stage.
    panel->setPosition((stageW - panelW * s) / 2, (stageH - y * s) / 2);
    d.view->addChild(panel);
}

// Lays the entry line out again after a build and after each edit. Two directions are at work: the
// dialog's decides the side the text is aligned to, and the typed text's own script decides its
// reading order and the side the caret stands on.
void DrawnDialogs::refreshEntry(Open& d) {
    if (!d.entryText) return;
    const bool rtlDialog = d.direction == TextDirection::RightToLeft;
    const bool masked = d.entry == TextEntry::Masked;
    std::string shown;
    if (masked) {
        // One bullet per character, not per byte, so the count matches what backspace takes away.
        for (int i = codePointCount(d.typed); i > 0; --i) shown += kBullet;
    } else {
        shown = d.typed;
    }
    // Masked text counts as left to right, since only bullets are shown whatever was typed.
    const bool rtlText = !masked && containsArabic(d.typed);
    TextFormat format;
    format.font = fontFor(rtlDialog || rtlText);
    format.size = kBodySize;
    format.color = kText;
    format.align = rtlDialog ? TextAlign::Right : TextAlign::Left;
    auto& field = *d.entryText;
    field.setFormat(format);
    field.setRightToLeft(rtlText);
    field.setText(shown);
    const double inner = d.entryBox->scrollRect()->width - 2 * kEntryPad;
    // Nothing typed counts as zero width, so the caret stands at the start of the line.
    const double textW = shown.empty() ? 0 : field.textWidth();
    const double lineH = std::max(field.textHeight(), kBodySize * 1.25);
    // A text longer than the line shows its newest end: the right end for left-to-right text, the left for Arabic.
    const double fieldW = std::max(inner, textW + 1);
    double x = kEntryPad;
    // With an inner width of 864, a left-to-right text 1000 wide starts at 20 + 864 - 1000 - 1 =
    // -117. The field then ends at 884, the right padding edge, and the clip hides the older text
    // on the left.
    if (textW > inner) x = rtlText ? kEntryPad : kEntryPad + inner - textW - 1;
    field.setWidth(fieldW);
    field.setHeight(lineH);
    field.setPosition(x, (kEntryHeight - lineH) / 2);
    double left = x;
    // Right-aligned text ends at the field's right edge, so its left end is found by counting back
    // its width.
    if (format.align == TextAlign::Right) left = x + fieldW - textW;
    // The caret stands where the next letter appears: left of Arabic text, right of other text.
    const double caretX = rtlText ? left - 5 : left + textW + 2;
    // The clamp keeps the caret inside the box even where the text runs past its edge.
    d.caret->setPosition(std::clamp(caretX, 4.0, inner + 2 * kEntryPad - 6), (kEntryHeight - kBodySize * 1.2) / 2);
}

// [SECTION] Keys and buttons

void DrawnDialogs::pressButton(const Open* dialog, int button) {
    // The pointer is only compared, not followed, until it is found in the list, so a press for a
    // dialog that has already gone does nothing.
    auto it = std::find_if(open_.begin(), open_.end(), [dialog](const auto& d) { return d.get() == dialog; });
    if (it == open_.end()) return;
    // Made before the dialog is destroyed. An input dialog hands over the typed text itself, also
    // when its entry shows bullets.
    DialogResult result{(*it)->id, button, (*it)->kind == DialogKind::Input ? (*it)->typed : std::string{}};
    // The dialog goes at once, so that a second tap or key cannot press it again; its result follows on the loop.
    std::unique_ptr<Open> closing = std::move(*it);
    open_.erase(it);
    closing->view->removeFromParent();
    postClosed(std::move(result));
}

bool DrawnDialogs::textInput(const std::string& utf8) {
    if (open_.empty()) return false;
    Open& top = *open_.back();
    // An alert or progress dialog on top still takes the text, even when an input dialog lies
    // beneath it.
    if (top.kind != DialogKind::Input) return true;
    std::string clean;
    // The entry is a single line, so pasted line breaks vanish: "ab", a break and "cd" become
    // "abcd". Checking byte by byte cannot split a character, because UTF-8 never uses these
    // values inside a longer one.
    for (char ch : utf8)
        if (ch != '\n' && ch != '\r') clean += ch;
    // Counted in characters: with 250 already typed, 6 more fit and the rest of the input is
    // dropped.
    const int room = kMaxEntry - codePointCount(top.typed);
    top.typed += firstCodePoints(clean, room);
    refreshEntry(top);
    return true;
}

bool DrawnDialogs::keyDown(int keyCode) {
    if (open_.empty()) return false;
    Open& top = *open_.back();
    if (top.kind == DialogKind::Progress) return true;
    if (keyCode == 8 && top.kind == DialogKind::Input) {
        top.typed = std::string(dropLastCodePoint(top.typed));
        refreshEntry(top);
    } else if (keyCode == keys::enter) {
        // pressButton() destroys the dialog, so `top` must not be used after this call or the one
        // below.
        pressButton(&top, top.buttons.size() > 1 ? 1 : 0);
    } else if (keyCode == keys::escape || keyCode == keys::back) {
        pressButton(&top, 0);
    }
    // Keys without a meaning here are also reported as taken, which keeps them from the screen
    // beneath.
    return true;
}

// [SECTION] Toasts and motion

void DrawnDialogs::showToast(std::string text, ToastLength length) {
    toastQueue_.push_back({std::move(text), length});
    // A set view means that a toast is showing; the new one then waits until endToast() reaches it
    // in the queue.
    if (!toast_.view) showNextToast();
}

void DrawnDialogs::showNextToast() {
    if (toastQueue_.empty()) return;
    ToastItem item = std::move(toastQueue_.front());
    toastQueue_.pop_front();
    toast_.view = std::make_shared<Container>();
    toast_.view->setName("toast");
    toast_.text = std::move(item.text);
    // animate() works out the fade from this start and the duration, so both must be set before
    // the next frame.
    toast_.start = loop().now();
    toast_.duration = toastDuration(item.length);
    // Starts invisible; animate() raises the alpha from the first frame on.
    toast_.view->setAlpha(0);
    layoutToast();
    toasts_->addChild(toast_.view);
    // The end is a loop call rather than a tween, so that stopping every tween never leaves a toast on screen.
    loop().callLater(lifetime_.token(), toast_.duration, [this] { endToast(); });
    loop().requestFrame();
}

void DrawnDialogs::endToast() {
    if (toast_.view) toast_.view->removeFromParent();
    // Clearing the view matters when the queue is empty: it lets the next showToast() start at
    // once and stops the request for frames.
    toast_ = {};
    showNextToast();
}

// Used for a new toast and again after a resize. It redraws the same view without touching its
// alpha or its start time, so the fade goes on undisturbed.
void DrawnDialogs::layoutToast() {
    if (!toast_.view) return;
    const double s = designScale();
    const double stageW = stage_.stageWidth();
    const double stageH = stage_.stageHeight();
    const bool rtl = containsArabic(toast_.text);
    auto& view = *toast_.view;
    view.removeChildren();
    view.graphics().clear();
    view.setScale(s);
    const double maxW = std::max(100.0, stageW / s - 160);
    auto text = makeText("text", toast_.text, kToastSize, false, TextAlign::Center, rtl, maxW, true);
    // The text is first wrapped at the widest allowed width, then the field shrinks to the width
    // really used, so that a short toast gets a small panel. The height is measured again after
    // that change.
    const double textW = std::min(maxW, std::max(text->textWidth(), 1.0));
    text->setWidth(textW + 2);
    text->setHeight(std::max(text->textHeight(), kToastSize * 1.25));
    const double w = textW + 2 + 2 * kToastPadX;
    const double h = text->height() + 2 * kToastPadY;
    text->setPosition(kToastPadX, kToastPadY);
    view.graphics().beginFill(kPanelColor, kPanelAlpha);
    view.graphics().drawRoundRect(0, 0, w, h, kPanelCorner);
    view.graphics().endFill();
    view.addChild(text);
    // Centred across the stage, with the lower edge 140 design units above the bottom.
    view.setPosition((stageW - w * s) / 2, stageH - (h + kToastBottom) * s);
}

bool DrawnDialogs::animating() const {
    if (toast_.view) return true;
    // Alerts and input dialogs hold still, so only a progress mark or a toast keeps the frames
    // coming.
    return std::any_of(open_.begin(), open_.end(), [](const auto& d) { return d->spinner != nullptr; });
}

void DrawnDialogs::animate() {
    const Seconds now = loop().now();
    if (toast_.view) {
        // Both fades come from the time shown so far, and the smaller one wins. A short toast of 2
        // seconds is at half strength after 0.075 s, on its way in, and again at 1.85 s, on its
        // way out.
        const Seconds t = now - toast_.start;
        const double in = std::clamp(t / kToastFadeIn, 0.0, 1.0);
        const double out = std::clamp((toast_.duration - t) / kToastFadeOut, 0.0, 1.0);
        toast_.view->setAlpha(std::min(in, out));
    }
    // The mark turns in steps of one dot, as a busy mark does.
    const double turns = std::fmod(now / kSpinnerTurn, 1.0);
    // At 2.3 s the turn stands at 0.3; 0.3 * 8 rounds down to 2 dots, so the angle is 90 degrees.
    // The angle comes from the loop's clock, so several progress marks turn together.
    const double step = std::floor(turns * kSpinnerDots) * 360.0 / kSpinnerDots;
    for (auto& d : open_)
        if (d->spinner && d->spinner->rotation() != step) d->spinner->setRotation(step);
}

}  // namespace platform
