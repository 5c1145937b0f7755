// TextField: plain and rich text, line layout in the box, auto size, and the text engine that measures.
//
// [SECTION] Text engine
// [SECTION] Rich text
// [SECTION] Properties
// [SECTION] Layout

#include "platform/display/TextField.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>

#include "platform/core/Text.h"

namespace platform {

// [SECTION] Text engine

namespace {

// Stands in for real fonts in headless runs: a fixed advance per code point and a line of 1.25 em.
class EstimateEngine : public TextEngine {
public:
    TextSize measure(const std::string& utf8, const TextFormat& format, bool) override {
        std::size_t codePoints = 0;
        // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" counts
        // once. At size 24, "abc" gives 3 * 13.2 = 39.6 wide, 30 high, with an ascent of 24.
        for (unsigned char ch : utf8)
            if ((ch & 0xC0) != 0x80) ++codePoints;
        const double advance = format.size * (format.bold ? 0.6 : 0.55);
        return {static_cast<double>(codePoints) * advance, format.size * 1.25, format.size};
    }
};

// The one slot that install() writes and current() reads. The static pointer starts out null and
// does not own the engine.
TextEngine*& installedEngine() {
    static TextEngine* engine = nullptr;
    return engine;
}

}  // namespace

// Falls back to the estimate while the slot is null, so callers can use the reference unchecked. A
// field keeps the lines it has cached until its next change, whichever engine measured them.
TextEngine& TextEngine::current() {
    static EstimateEngine estimate;
    TextEngine* engine = installedEngine();
    return engine ? *engine : estimate;
}

void TextEngine::install(TextEngine* engine) {
    installedEngine() = engine;
}

// [SECTION] Rich text

namespace {

// Writes one to four bytes by the size of the code point: 0xE9 becomes C3 A9, from its top bits
// (3) and its low six (0x29). It does no range check of its own; decodeEntity() has already
// refused surrogates and values above 0x10FFFF.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The text of an entity name (between '&' and ';'); empty when it is not one we know.
std::string decodeEntity(std::string_view name) {
    if (name == "amp") return "&";
    if (name == "lt") return "<";
    if (name == "gt") return ">";
    if (name == "quot") return "\"";
    if (name == "apos") return "'";
    if (name == "nbsp") return "\xC2\xA0";
    // What is left is the numeric form, "#233" or "#xE9". The length test also makes the read of
    // name[1] valid.
    if (name.size() < 2 || name[0] != '#') return {};
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string digits(name.substr(hex ? 2 : 1));
    // Eight digits, even hex ones, fit in 32 bits, so strtoul cannot overflow.
    if (digits.empty() || digits.size() > 8) return {};
    char* end = nullptr;
    const unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
    // The end check refuses trailing junk such as "#12z". An empty answer tells the parser to keep
    // the '&' as plain text.
    if (*end != '\0' || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    std::string out;
    appendUtf8(out, static_cast<std::uint32_t>(cp));
    return out;
}

// Takes "#", "0x" or bare hex digits, six at most. Digits fill from the right, so "#FF" is
// 0x0000FF. A bad character gives nullopt, and the caller then keeps the colour it had.
std::optional<Rgb> parseColor(std::string_view v) {
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
    } else if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
        v.remove_prefix(2);
    }
    if (v.empty() || v.size() > 6) return std::nullopt;
    Rgb value = 0;
    for (char c : v) {
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                  : -1;
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<Rgb>(d);
    }
    return value;
}

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    std::map<std::string, std::string> attributes;  // names in lower case
};

// Takes what stands between '<' and '>', without the brackets. It never fails: malformed input
// just yields an odd name or fewer attributes, and handle() ignores names it does not know.
Tag parseTag(std::string_view body) {
    Tag tag;
    std::size_t i = 0;
    auto skipSpace = [&] {
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    };
    auto isNameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':';
    };
    skipSpace();
    if (i < body.size() && body[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const std::size_t nameStart = i;
    while (i < body.size() && isNameChar(body[i])) ++i;
    tag.name = asciiLowercase(body.substr(nameStart, i - nameStart));
    while (i < body.size()) {
        skipSpace();
        const std::size_t attrStart = i;
        while (i < body.size() && isNameChar(body[i])) ++i;
        // Without this step a character that cannot start a name would loop forever. After
        // trailing spaces it moves i one past the end, which the loop condition still stops.
        if (i == attrStart) {
            ++i;  // a stray character such as the '/' of <br/>
            continue;
        }
        std::string attr = asciiLowercase(body.substr(attrStart, i - attrStart));
        skipSpace();
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            skipSpace();
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                const char quote = body[i++];
                const std::size_t close = body.find(quote, i);
                // A missing end quote lets the value run to the end of the tag, and i must then
                // not step past it.
                const std::size_t stop = close == std::string_view::npos ? body.size() : close;
                value = std::string(body.substr(i, stop - i));
                i = stop == body.size() ? stop : stop + 1;
            } else {
                // An unquoted value ends at white space alone, so "size=20/" gives "20/", which
                // strtod later reads as 20.
                const std::size_t valueStart = i;
                while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
                value = std::string(body.substr(valueStart, i - valueStart));
            }
        }
        // emplace keeps the first value when an attribute is repeated. One without '=' is stored
        // with an empty value.
        tag.attributes.emplace(std::move(attr), std::move(value));
    }
    return tag;
}

// Keeps a stack of open tags, each with the full format in force inside it; new text takes the
// format on top. The bottom entry is the base format with an empty name and is never popped, so
// open_.back() is always valid. Use one parser per parse(), which moves the runs out.
class RichTextParser {
public:
    explicit RichTextParser(const TextFormat& base) { open_.push_back({"", base}); }

    std::vector<TextRun> parse(const std::string& html) {
        std::size_t i = 0;
        while (i < html.size()) {
            const char c = html[i];
            if (c == '<') {
                const std::size_t close = html.find('>', i + 1);
                // With no later '<' this is npos, the largest value, so a closed tag passes the
                // test. In "a < b <b>" the first '<' meets another before any '>', and so stays
                // text.
                const std::size_t nextOpen = html.find('<', i + 1);
                // A '<' that does not start a whole tag is text.
                if (close == std::string::npos || nextOpen < close) {
                    append("<");
                    ++i;
                    continue;
                }
                handle(parseTag(std::string_view(html).substr(i + 1, close - i - 1)));
                i = close + 1;
            } else if (c == '&') {
                const std::size_t semi = html.find(';', i + 1);
                // At most nine characters may stand between '&' and ';', enough for "#x10FFFF".
                // This keeps a stray '&' from pairing with a distant semicolon.
                if (semi != std::string::npos && semi - i <= 10) {
                    const std::string decoded = decodeEntity(std::string_view(html).substr(i + 1, semi - i - 1));
                    if (!decoded.empty()) {
                        append(decoded);
                        i = semi + 1;
                        continue;
                    }
                }
                // Just the '&' is consumed, so the rest of an unknown entity follows as ordinary
                // text: "&copy;" comes out unchanged.
                append("&");
                ++i;
            } else {
                const std::size_t stop = std::min(html.find_first_of("<&", i), html.size());
                append(std::string_view(html).substr(i, stop - i));
                i = stop;
            }
        }
        return std::move(runs_);
    }

private:
    struct Open {
        std::string tag;
        TextFormat format;
    };

    // Joins text to the last run when the formats are equal, so "a<b></b>c" gives one run, "ac".
    // No empty run is ever stored, which endsParagraph() needs to read the last character.
    void append(std::string_view text) {
        if (text.empty()) return;
        const TextFormat& f = open_.back().format;
        if (!runs_.empty() && runs_.back().format == f) {
            runs_.back().text += text;
        } else {
            runs_.push_back({std::string(text), f});
        }
    }

    // True before any text as well, so an opening <p> at the very start adds no blank line.
    bool endsParagraph() const { return runs_.empty() || runs_.back().text.back() == '\n'; }

    void handle(const Tag& tag) {
        if (tag.name == "br") {
            if (!tag.closing) append("\n");
            return;
        }
        if (tag.name != "b" && tag.name != "font" && tag.name != "p") return;  // unknown: dropped, text kept
        if (tag.closing) {
            // Searches from the innermost tag down to index 1, leaving the base alone. Closing a
            // tag also drops those opened inside it: in "<b><font>x</b>" both go. A closing tag
            // with no match changes nothing.
            for (std::size_t k = open_.size(); k-- > 1;) {
                if (open_[k].tag == tag.name) {
                    open_.resize(k);
                    break;
                }
            }
            return;
        }
        // Starts from a copy of the enclosing format, so nested tags inherit whatever they do not
        // set.
        TextFormat f = open_.back().format;
        if (tag.name == "b") f.bold = true;
        if (tag.name == "font") {
            if (auto it = tag.attributes.find("color"); it != tag.attributes.end()) {
                if (auto color = parseColor(it->second)) f.color = *color;
            }
            if (auto it = tag.attributes.find("size"); it != tag.attributes.end()) {
                // strtod reads the leading number, so "20px" gives 20. Text without a number gives
                // 0, which the range test refuses, leaving the inherited size.
                const double size = std::strtod(it->second.c_str(), nullptr);
                if (size > 0 && size < 1000) f.size = size;
            }
            if (auto it = tag.attributes.find("face"); it != tag.attributes.end() && !it->second.empty()) {
                f.font = it->second;
            }
        }
        if (tag.name == "p") {
            // The break is added before the new format is pushed, so it belongs to the preceding
            // text. A closing </p> adds none: "a<p>b</p><p>c</p>" becomes "a\nb\nc" through the
            // opening tags.
            if (!endsParagraph()) append("\n");
            if (auto it = tag.attributes.find("align"); it != tag.attributes.end()) {
                const std::string align = asciiLowercase(it->second);
                if (align == "left") f.align = TextAlign::Left;
                if (align == "center") f.align = TextAlign::Center;
                if (align == "right") f.align = TextAlign::Right;
            }
        }
        open_.push_back({tag.name, f});
    }

    std::vector<Open> open_;
    std::vector<TextRun> runs_;
};

bool sameRuns(const std::vector<TextRun>& a, const std::vector<TextRun>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TextRun& x, const TextRun& y) { return x.text == y.text && x.format == y.format; });
}

}  // namespace

// [SECTION] Properties

TextField::TextField() = default;

// The setters end here once a value really differs. The cache flag must drop before fitBox(),
// whose layout() would otherwise return the old lines; drawingChanged() runs when the box has its
// final size.
void TextField::changed() {
    ++revision_;
    laidOut_ = false;
    markChanged();
    fitBox();
    drawingChanged();
}

// Compares runs as well as text: after "<b>Hi</b>", setting plain "Hi" has equal text but another
// format, and must still count as a change. Empty text has no runs.
void TextField::setText(std::string text) {
    std::vector<TextRun> runs;
    if (!text.empty()) runs.push_back({text, format_});
    if (text == text_ && sameRuns(runs, runs_)) return;
    text_ = std::move(text);
    runs_ = std::move(runs);
    changed();
}

// Tags build on format_ but do not alter it, so a later setText() returns to the field's own
// format.
void TextField::setHtmlText(const std::string& html) {
    std::vector<TextRun> runs = RichTextParser(format_).parse(html);
    std::string plain;
    for (const TextRun& r : runs) plain += r.text;
    if (plain == text_ && sameRuns(runs, runs_)) return;
    text_ = std::move(plain);
    runs_ = std::move(runs);
    changed();
}

// Flattens rich text: each run gets the new format, losing its own colour, size or alignment. The
// early return therefore needs the runs to match too, not just format_.
void TextField::setFormat(TextFormat format) {
    bool same = format == format_;
    for (const TextRun& r : runs_) same = same && r.format == format;
    if (same) return;
    format_ = std::move(format);
    for (TextRun& r : runs_) r.format = format_;
    changed();
}

// An equal value returns early, here and in the setters below, so revision_ does not grow and a
// renderer's cached drawing stays valid.
void TextField::setMultiline(bool v) {
    if (v == multiline_) return;
    multiline_ = v;
    changed();
}

void TextField::setWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    changed();
}

void TextField::setAutoSize(AutoSize v) {
    if (v == autoSize_) return;
    autoSize_ = v;
    changed();
}

void TextField::setRightToLeft(bool v) {
    if (v == rightToLeft_) return;
    rightToLeft_ = v;
    changed();
}

// Needs no layout(): changed() refits an auto-sized box at once, so the stored size is current.
double TextField::width() const {
    return boxWidth_;
}

double TextField::height() const {
    return boxHeight_;
}

// Negative widths become 0. With auto size on and no wrapping, fitBox() replaces this width with
// the text's straight away; with wrapping it stays as the limit for the lines.
void TextField::setWidth(double w) {
    w = std::max(0.0, w);
    if (w == boxWidth_) return;
    boxWidth_ = w;
    changed();
}

void TextField::setHeight(double h) {
    h = std::max(0.0, h);
    if (h == boxHeight_) return;
    boxHeight_ = h;
    changed();
}

// The widest line, which may exceed the box. Though const, this fills the mutable cache when it is
// stale.
double TextField::textWidth() const {
    layout();
    return textWidth_;
}

double TextField::textHeight() const {
    layout();
    return textHeight_;
}

const std::vector<TextLine>& TextField::lines() const {
    layout();
    return lines_;
}

// The left edge is boxX_, not 0, because a centred or right auto size moves it. Hit tests use this
// same rectangle.
Rect TextField::contentBounds() const {
    return {boxX_, 0, boxWidth_, boxHeight_};
}

// [SECTION] Layout

void TextField::fitBox() {
    if (autoSize_ == AutoSize::None) return;
    layout();
    // A wrapping field keeps its width, as that is what the lines were broken to fit; its height
    // alone follows the text.
    const bool wraps = multiline_ && wordWrap_;
    const double oldWidth = boxWidth_;
    const double newWidth = wraps ? boxWidth_ : textWidth_;
    // Keeps the middle or the right edge in place. When the width goes from 100 to 60, Center
    // moves boxX_ by 20, so the box spans 20 to 80 around the same 50; Right moves it by 40 and
    // still ends at 100.
    if (autoSize_ == AutoSize::Center) boxX_ += (oldWidth - newWidth) / 2;
    if (autoSize_ == AutoSize::Right) boxX_ += oldWidth - newWidth;
    boxWidth_ = newWidth;
    boxHeight_ = textHeight_;
    laidOut_ = false;  // the lines' places depend on the box
}

// Rebuilds the cached lines and text size in three steps: flatten the runs, break into lines, then
// place them. It returns at once while the cache is valid, so whatever affects lines must clear
// laidOut_ first.
void TextField::layout() const {
    if (laidOut_) return;
    laidOut_ = true;
    lines_.clear();
    textWidth_ = 0;
    textHeight_ = 0;
    TextEngine& engine = TextEngine::current();

    // The text as one string, each byte with the run it came from; line ends made uniform, and folded into spaces
    // for a single-line field.
    std::string flat;
    // Stays the same length as flat: runOf[i] is the run of byte i, so any slice of flat can be
    // split back into its formats.
    std::vector<std::size_t> runOf;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        const std::string& t = runs_[r].text;
        for (std::size_t k = 0; k < t.size(); ++k) {
            char c = t[k];
            if (c == '\r') {
                // Drops the '\r' of a "\r\n" pair, as the '\n' follows on the next pass; a lone
                // '\r' becomes '\n'. So "a\r\nb" turns into "a\nb", or "a b" in a single-line
                // field.
                if (k + 1 < t.size() && t[k + 1] == '\n') continue;
                c = '\n';
            }
            if (c == '\n' && !multiline_) c = ' ';
            flat += c;
            runOf.push_back(r);
        }
    }
    const std::size_t n = flat.size();

    struct Measured {
        TextLine line;
        TextAlign align = TextAlign::Left;
    };
    // One line of flat[a, b), its runs measured one by one.
    auto makeLine = [&](std::size_t a, std::size_t b, const TextFormat& paragraph) {
        // Widths add up, while height and ascent take the tallest run and the largest leading is
        // added once. With the estimate, runs of size 24 and 40 give a height of 50 and an ascent
        // of 40.
        TextLine line;
        double leading = 0;
        std::size_t k = a;
        while (k < b) {
            std::size_t e = k;
            while (e < b && runOf[e] == runOf[k]) ++e;
            const TextFormat& f = runs_[runOf[k]].format;
            TextRun run{flat.substr(k, e - k), f};
            const TextSize size = engine.measure(run.text, f, rightToLeft_);
            line.width += size.width;
            line.height = std::max(line.height, size.height);
            line.ascent = std::max(line.ascent, size.ascent);
            leading = std::max(leading, f.leading);
            line.runs.push_back(std::move(run));
            k = e;
        }
        // An empty line has no run to measure, so the paragraph's format gives it a height;
        // otherwise blank lines would collapse.
        if (a == b) {
            const TextSize size = engine.measure("", paragraph, rightToLeft_);
            line.height = size.height;
            line.ascent = size.ascent;
            leading = paragraph.leading;
        }
        line.height += leading;
        return line;
    };
    // Splits by run just as makeLine() does, so the width tested for wrapping equals the width the
    // finished line gets.
    auto widthOf = [&](std::size_t a, std::size_t b) {
        double w = 0;
        std::size_t k = a;
        while (k < b) {
            std::size_t e = k;
            while (e < b && runOf[e] == runOf[k]) ++e;
            w += engine.measure(flat.substr(k, e - k), runs_[runOf[k]].format, rightToLeft_).width;
            k = e;
        }
        return w;
    };

    std::vector<Measured> out;
    const bool wraps = multiline_ && wordWrap_;
    std::size_t ps = 0;
    while (true) {
        std::size_t pe = flat.find('\n', ps);
        if (pe == std::string::npos) pe = n;
        // An empty paragraph has no first character, so its format comes from the '\n' that ends
        // it, or after a final '\n' from that character. Empty text uses format_ and still yields
        // one line.
        const TextFormat& paragraph = ps < pe  ? runs_[runOf[ps]].format
                                      : pe < n ? runs_[runOf[pe]].format
                                      : ps > 0 ? runs_[runOf[ps - 1]].format
                                               : format_;
        if (!wraps || ps == pe) {
            out.push_back({makeLine(ps, pe, paragraph), paragraph.align});
        } else {
            // Greedy: each line takes as many whole words as fit the box, and at least one.
            std::size_t start = ps;
            while (true) {
                std::size_t k = start;
                while (k < pe && flat[k] == ' ') ++k;
                // The first word is taken without a width test, so a word wider than the box
                // overflows on its own line and the loop always advances.
                std::size_t lineEnd = std::min(flat.find(' ', k), pe);
                while (lineEnd < pe) {
                    std::size_t nextWord = lineEnd;
                    while (nextWord < pe && flat[nextWord] == ' ') ++nextWord;
                    if (nextWord == pe) break;
                    const std::size_t nextEnd = std::min(flat.find(' ', nextWord), pe);
                    // Measures the whole candidate line, spaces included; the small margin keeps
                    // rounding from breaking a line that fits exactly. With the estimate at size
                    // 20, a character is 11 wide: in a box of 60, "aa bb" (55) fits, "aa bb cc"
                    // (88) does not, so "cc" wraps.
                    if (widthOf(start, nextEnd) > boxWidth_ + 1e-9) break;
                    lineEnd = nextEnd;
                }
                out.push_back({makeLine(start, lineEnd, paragraph), paragraph.align});
                // Spaces at a break belong to neither line, so a wrapped line starts at a word.
                // Spaces opening a paragraph are kept.
                std::size_t next = lineEnd;
                while (next < pe && flat[next] == ' ') ++next;
                if (next >= pe) break;
                start = next;
            }
        }
        // Text ending in '\n' passes here once more with ps == n, which adds the empty last line.
        if (pe >= n) break;
        ps = pe + 1;
    }

    double y = 0;
    for (Measured& m : out) {
        TextLine& line = m.line;
        // Negative when the line is wider than the box: centred text then sticks out on both
        // sides, and right-aligned text on the left. With a box of 100 and a line of 60, room is
        // 40, so x is 20 or 40 from the box's edge.
        const double room = boxWidth_ - line.width;
        line.x = boxX_ + (m.align == TextAlign::Center ? room / 2 : m.align == TextAlign::Right ? room : 0);
        line.y = y;
        y += line.height;
        textWidth_ = std::max(textWidth_, line.width);
        lines_.push_back(std::move(line));
    }
    textHeight_ = y;
}

}  // namespace platform
