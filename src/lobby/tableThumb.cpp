#include "lobby/tableThumb.h"

#include <algorithm>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Trace.h"
#include "platform/library/Library.h"

namespace lobby {

namespace {

constexpr std::string_view kTrace = "lobby";
// Space above a name inside its field.
constexpr double kNameTopPadding = 8;

platform::TextFormat nameFormat() {
    platform::TextFormat f;
    f.font = "01_arabic";
    f.size = 23;
    f.color = 0xFFFFFF;
    f.bold = true;
    f.align = platform::TextAlign::Center;
    return f;
}

std::string seatName(int position) {
    return "join0" + std::to_string(position);
}

// The row drawn in code, with the children the row art has, for a library without that art: a dark plate, the
// table's name on top, four seat buttons with their name places, the lock and the cover.
std::shared_ptr<platform::MovieClip> drawnRow() {
    constexpr double kWidth = 600;
    constexpr double kHeight = 140;
    auto row = std::make_shared<platform::MovieClip>();
    row->setName(std::string(tableThumb::kTemplate));
    auto box = [&](std::string name, double x, double y, double w, double h, platform::Rgb fill, double alpha,
                   double radius) {
        auto clip = std::make_shared<platform::MovieClip>();
        clip->setName(std::move(name));
        clip->setPosition(x, y);
        auto& g = clip->graphics();
        g.beginFill(fill, alpha);
        g.drawRoundRect(0, 0, w, h, radius);
        g.endFill();
        row->addChild(clip);
        return clip;
    };
    box("tb_bk", 0, 0, kWidth, kHeight, 0x000000, 0.5, 18);
    auto title = std::make_shared<platform::TextField>();
    title->setName("tableName");
    platform::TextFormat f;
    f.size = 28;
    f.bold = true;
    f.color = 0xE8B923;
    title->setFormat(f);
    title->setPosition(20, 6);
    title->setWidth(500);
    title->setHeight(40);
    title->setMouseEnabled(false);
    row->addChild(title);
    for (int k = 1; k <= 4; ++k) {
        const double x = 12 + (k - 1) * 147;
        auto seat = box(seatName(k), x, 50, 135, 80, 0x1B5E3A, 1, 16);
        auto& g = seat->graphics();
        g.lineStyle(3, 0xE8B923);
        g.drawRoundRect(0, 0, 135, 80, 16);
        seat->setButtonMode(true);
        auto place = std::make_shared<platform::TextField>();
        place->setName("p" + std::to_string(k));
        place->setPosition(x, 50);
        place->setWidth(135);
        place->setHeight(80);
        place->setMouseEnabled(false);
        row->addChild(place);
        box("eye" + std::to_string(k), x + 110, 52, 20, 20, 0xD6E4DA, 1, 10);
    }
    auto lock = box("lockMc", 550, 8, 34, 34, 0xE8B923, 1, 8);
    lock->setVisible(false);
    auto cover = box("lockShape", 0, 0, kWidth, kHeight, 0x000000, 0.6, 18);
    cover->setVisible(false);
    return row;
}

}  // namespace

std::shared_ptr<tableThumb> tableThumb::make(platform::Library& library) {
    if (!library.has(kTemplate)) {
        // FIXME: the row art comes with Home's prepared graphics; until it does, the row is drawn here.
        return std::make_shared<tableThumb>(drawnRow());
    }
    auto art = library.make(kTemplate);
    if (!art) {
        platform::debugTrace(kTrace, "no row art; the table is not listed");
        return nullptr;
    }
    return std::make_shared<tableThumb>(std::move(art));
}

tableThumb::tableThumb(std::shared_ptr<platform::MovieClip> art) : art_(std::move(art)) {
    addChild(art_);
    for (int k = 1; k <= 4; ++k) {
        auto field = std::make_shared<platform::TextField>();
        field->setName("p" + std::to_string(k));
        field->setFormat(nameFormat());
        field->setMultiline(true);
        field->setWordWrap(true);
        field->setMouseEnabled(false);
        if (auto* place = part("p" + std::to_string(k))) {
            field->setPosition(place->x(), place->y() + kNameTopPadding);
            field->setWidth(place->width());
            field->setHeight(std::max(0.0, place->height() - kNameTopPadding));
            place->setWidth(0);
        }
        names_[k - 1] = field;
        addChild(field);
    }
    for (int k = 1; k <= 4; ++k) {
        if (auto* eye = part("eye" + std::to_string(k))) {
            eye->setVisible(false);
            eye->setMouseEnabled(false);
        }
    }
    if (auto* cover = part("lockShape")) cover->setVisible(false);
}

platform::DisplayObject* tableThumb::part(std::string_view name) const {
    return art_->getChildByName(name).get();
}

platform::DisplayObject* tableThumb::join(int position) const {
    return part(seatName(position));
}

void tableThumb::armSeats(std::function<void(int, int)> tapped) {
    seatTaps_.clear();
    for (int k = 1; k <= 4; ++k) {
        auto* seat = join(k);
        if (!seat) continue;
        seatTaps_ += seat->on(platform::events::click, [this, k, tapped](platform::Event&) { tapped(k, id); });
    }
}

void tableThumb::setSeats(const std::array<std::optional<std::string>, 4>& names) {
    for (int k = 1; k <= 4; ++k) {
        const auto& name = names[k - 1];
        if (auto* seat = join(k)) seat->setVisible(!name);
        std::string shown = name ? clip(*name, kNameLimit) : std::string();
        // An unchanged name is not set again, so that a refresh that changes nothing changes no pixel.
        if (names_[k - 1]->text() != shown) names_[k - 1]->setText(std::move(shown));
    }
}

void tableThumb::setTableName(const std::string& name) {
    if (auto* field = dynamic_cast<platform::TextField*>(part("tableName")))
        field->setText(clip(name, kTableNameLimit));
}

void tableThumb::setLocked(bool locked) {
    if (auto* lock = part("lockMc")) lock->setVisible(locked);
}

void tableThumb::showGone() {
    setAlpha(0.5);
    if (auto* cover = part("lockShape")) cover->setVisible(true);
}

std::string tableThumb::clip(const std::string& text, std::size_t limit) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A byte that does not continue a character starts one.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (characters == limit) return text.substr(0, i);
            ++characters;
        }
    }
    return text;
}

}  // namespace lobby
