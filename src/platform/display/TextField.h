#pragma once
// A text box: plain text, or a small rich-text form, laid out in lines inside its box.
//
// Measuring needs fonts, which live in the backend: a `TextEngine` is installed once (the SDL backend installs the
// real one); until then an estimate from the font size stands in, good enough for headless layout tests.

#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

enum class TextAlign { Left, Center, Right };
// An auto-sized field keeps its box fitted to its text, growing from the named side.
enum class AutoSize { None, Left, Center, Right };

struct TextFormat {
    std::string font = "01_english";
    double size = 24;
    Rgb color = 0xFFFFFF;
    bool bold = false;
    TextAlign align = TextAlign::Left;
    double leading = 0;  // extra space between lines
    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

// A piece of text in one format.
struct TextRun {
    std::string text;  // UTF-8
    TextFormat format;
};

// One laid-out line: its runs, and where it sits in the box.
struct TextLine {
    std::vector<TextRun> runs;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double ascent = 0;
};

struct TextSize {
    double width = 0;
    double height = 0;
    double ascent = 0;
};

class TextEngine {
public:
    virtual ~TextEngine() = default;
    // The size of one line of text in a format; `rightToLeft` is the paragraph direction.
    virtual TextSize measure(const std::string& utf8, const TextFormat& format, bool rightToLeft) = 0;

    // The engine every text field measures with. Never null.
    static TextEngine& current();
    // Installs an engine (null goes back to the estimate). The caller keeps it alive while installed.
    static void install(TextEngine* engine);
};

class TextField : public DisplayObject {
public:
    TextField();

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Rich text: <b>, <br>, <font color="#RRGGBB" size="N" face="NAME">, <p align="left|center|right"> and the
    // entities &amp; &lt; &gt; &quot; &apos;. Anything else is dropped and its text kept. `text()` then answers the
    // plain text.
    void setHtmlText(const std::string& html);
    const std::vector<TextRun>& runs() const { return runs_; }

    // The format of text set from now on, and of text already set.
    const TextFormat& format() const { return format_; }
    void setFormat(TextFormat format);

    bool multiline() const { return multiline_; }
    void setMultiline(bool v);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize v);
    bool rightToLeft() const { return rightToLeft_; }
    void setRightToLeft(bool v);

    // The box, in the field's own space. Setting width or height sets the box, not the scale.
    double width() const override;
    double height() const override;
    void setWidth(double w) override;
    void setHeight(double h) override;

    // The laid-out text: its size and lines.
    double textWidth() const;
    double textHeight() const;
    const std::vector<TextLine>& lines() const;
    int numLines() const { return static_cast<int>(lines().size()); }
    // Grows on every change of text, format or box, so that a renderer can cache the drawn text.
    std::uint64_t revision() const { return revision_; }

    Rect contentBounds() const override;

protected:
    bool hitContent(Point local) const override { return contentBounds().contains(local); }

private:
    void changed();
    void layout() const;
    // Refits an auto-sized box to the laid-out text, growing from the auto-size side.
    void fitBox();

    std::string text_;
    std::vector<TextRun> runs_;
    TextFormat format_;
    bool multiline_ = false;
    bool wordWrap_ = false;
    AutoSize autoSize_ = AutoSize::None;
    bool rightToLeft_ = false;
    double boxX_ = 0;  // moved by auto size
    double boxWidth_ = 100;
    double boxHeight_ = 100;
    std::uint64_t revision_ = 0;
    mutable bool laidOut_ = false;
    mutable std::vector<TextLine> lines_;
    mutable double textWidth_ = 0;
    mutable double textHeight_ = 0;
};

}  // namespace platform
