// The desktop's drawn text inputs.

#include "platform/native/DrawnTextInputs.h"

#include <algorithm>

#include "platform/core/Trace.h"
#include "platform/display/TextField.h"
#include "platform/native/TextDirection.h"

namespace platform {

namespace {
constexpr double kPad = 4;
constexpr double kCaretWidth = 2;
}  // namespace

class DrawnTextInputs::DrawnField : public TextInputField {
public:
    DrawnField(std::shared_ptr<Container> layer, int number) {
        view_->setName("textInput" + std::to_string(number));
        // The box answers for everything drawn inside it, so a press anywhere on it reaches its listener.
        view_->setMouseChildren(false);
        text_->setName("text");
        caret_->setName("caret");
        view_->addChild(text_);
        view_->addChild(caret_);
        // Guarded by press_, which this field owns; the view dies with the field.
        press_ = view_->on(events::mouseDown, [this](Event&) { focus(); });
        layer->addChild(view_);
        refresh();
    }
    ~DrawnField() override { view_->removeFromParent(); }

    const std::shared_ptr<Container>& view() const { return view_; }

protected:
    void refresh() override {
        const Rect& r = viewport();
        view_->setVisible(shown());
        if (!shown()) return;
        view_->setPosition(r.x, r.y);
        view_->setScrollRect(Rect{0, 0, r.width, r.height});
        auto& g = view_->graphics();
        g.clear();
        // An invisible fill makes the whole box a target for presses.
        g.beginFill(0x000000, 0);
        g.drawRect(0, 0, r.width, r.height);
        g.endFill();
        if (borderThickness() > 0) {
            g.lineStyle(borderThickness(), borderColor());
            g.drawRect(0, 0, r.width, r.height);
            g.lineStyle();
        }

        const std::string shownText = displayText();
        const bool rtl = entry() == TextEntry::Plain && containsArabic(text());
        const bool multi = lineMode() == LineMode::Multi;
        text_->setFormat(format());
        text_->setRightToLeft(rtl);
        text_->setMultiline(multi);
        text_->setWordWrap(multi);
        text_->setText(shownText);
        const double inner = std::max(1.0, r.width - 2 * kPad);
        const double lineH = TextEngine::current().measure("Ag", format(), false).height;
        const double textW = shownText.empty() ? 0 : text_->textWidth();
        if (multi) {
            text_->setWidth(inner);
            text_->setHeight(std::max(r.height - 2 * kPad, 1.0));
            // A long text shows its last lines.
            const double overflow = std::max(0.0, text_->textHeight() - (r.height - 2 * kPad));
            text_->setPosition(kPad, kPad - overflow);
        } else {
            // One line: a text longer than the box shows its newest end.
            const double fieldW = std::max(inner, textW + 1);
            double x = kPad;
            if (textW > inner) x = rtl ? kPad : kPad + inner - textW - 1;
            text_->setWidth(fieldW);
            text_->setHeight(lineH);
            text_->setPosition(x, (r.height - lineH) / 2);
        }

        caret_->setVisible(focused());
        if (focused()) {
            caret_->graphics().clear();
            caret_->graphics().beginFill(format().color);
            caret_->graphics().drawRect(0, 0, kCaretWidth, lineH);
            caret_->graphics().endFill();
            double caretX = 0;
            double caretY = text_->y();
            const auto& lines = text_->lines();
            if (!lines.empty() && !shownText.empty()) {
                const TextLine& last = lines.back();
                caretX = text_->x() + (rtl ? last.x - kCaretWidth - 1 : last.x + last.width + 1);
                caretY = text_->y() + last.y;
            } else {
                const double w = text_->width();
                switch (format().align) {
                    case TextAlign::Left:
                        caretX = text_->x();
                        break;
                    case TextAlign::Center:
                        caretX = text_->x() + w / 2;
                        break;
                    case TextAlign::Right:
                        caretX = text_->x() + w - kCaretWidth;
                        break;
                }
            }
            caret_->setPosition(std::clamp(caretX, 0.0, std::max(0.0, r.width - kCaretWidth)), caretY);
        }
    }

private:
    std::shared_ptr<Container> view_ = std::make_shared<Container>();
    std::shared_ptr<TextField> text_ = std::make_shared<TextField>();
    std::shared_ptr<Shape> caret_ = std::make_shared<Shape>();
    Connection press_;
};

DrawnTextInputs::DrawnTextInputs(Stage& stage, std::shared_ptr<Container> layer)
    : stage_(stage), layer_(std::move(layer)) {
    if (!layer_) {
        debugTrace("textinput", "no overlay layer given; text inputs draw in a layer of their own on the stage");
        layer_ = std::make_shared<Container>();
        stage_.addChild(layer_);
    }
    // A press that bubbles up to the stage from outside every field takes the focus away. A press on a field
    // focuses it first, then reaches here and is let be. Guarded by presses_, which this service owns.
    presses_ = stage_.on(events::mouseDown, [this](Event& e) {
        auto field = focused();
        if (!field) return;
        auto view = viewOf(*field);
        if (view && e.target && view->contains(e.target)) return;
        field->blur();
    });
}

DrawnTextInputs::~DrawnTextInputs() {
    presses_.disconnect();
}

std::shared_ptr<TextInputField> DrawnTextInputs::create() {
    return adopt(std::make_shared<DrawnField>(layer_, ++made_));
}

std::shared_ptr<Container> DrawnTextInputs::viewOf(const TextInputField& field) {
    const auto* drawn = dynamic_cast<const DrawnField*>(&field);
    return drawn ? drawn->view() : nullptr;
}

}  // namespace platform
