/*
 * Builds and updates one row of the tables list by finding the parts of a prepared piece of art by
 * name. Construction lays the row's own name fields over the art and hides the parts that start
 * out unseen; the setters then change text and visibility in place, so a row can be refreshed
 * without being rebuilt. A part the art lacks is skipped, while the name fields exist in every
 * row. Seat taps work only after they are armed, and report the position with the row's index.
 */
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

// A part's name with its number 1..4 ("p3", "join03"), built without the text concatenation that GCC 12 warns on.
std::string numbered(std::string_view stem, int k) {
    std::string name(stem);
    name += static_cast<char>('0' + k);
    return name;
}

std::string seatName(int position) {
    return numbered("join0", position);
}

}  // namespace

std::shared_ptr<tableThumb> tableThumb::make(platform::Library& library) {
    auto art = library.make(kTemplate);
    if (!art) {
        platform::debugTrace(kTrace, "no row art; the table is not listed");
        return nullptr;
    }
    return std::make_shared<tableThumb>(std::move(art));
}

// `art` must not be null; `make` checks this before it constructs a row.
tableThumb::tableThumb(std::shared_ptr<platform::MovieClip> art) : art_(std::move(art)) {
    addChild(art_);
    for (int k = 1; k <= 4; ++k) {
        auto field = std::make_shared<platform::TextField>();
        field->setName(numbered("p", k));
        field->setFormat(nameFormat());
        field->setMultiline(true);
        field->setWordWrap(true);
        field->setMouseEnabled(false);
        // The place is measured before its width is set to 0, since the field takes its size from
        // it. A place lower than the top padding gives a height of 0, not a negative one. Without
        // a place the field is still kept, so `setSeats` can use all four unchecked.
        if (auto* place = part(numbered("p", k))) {
            field->setPosition(place->x(), place->y() + kNameTopPadding);
            field->setWidth(place->width());
            field->setHeight(std::max(0.0, place->height() - kNameTopPadding));
            place->setWidth(0);
        }
        names_[k - 1] = field;
        addChild(field);
    }
    for (int k = 1; k <= 4; ++k) {
        if (auto* eye = part(numbered("eye", k))) {
            eye->setVisible(false);
            eye->setMouseEnabled(false);
        }
    }
    if (auto* cover = part("lockShape")) cover->setVisible(false);
}

// Searches the art and not the row, whose own fields bear the same names "p1" to "p4". The pointer
// does not own the part.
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
        // `id` is read at the tap, so a row renumbered after arming reports its new index; `k` is
        // fixed for each button.
        seatTaps_ += seat->on(platform::events::click, [this, k, tapped](platform::Event&) { tapped(k, id); });
    }
}

void tableThumb::setSeats(const std::array<std::optional<std::string>, 4>& names) {
    for (int k = 1; k <= 4; ++k) {
        const auto& name = names[k - 1];
        // What counts is whether a name is present, not its text: an empty name still takes the
        // seat and hides the button.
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
            // The cut falls just before the first character over the limit, so no character is
            // split. With limit 2, "aéb" is cut at the "b", byte 3, and gives "aé".
            if (characters == limit) return text.substr(0, i);
            ++characters;
        }
    }
    return text;
}

}  // namespace lobby
