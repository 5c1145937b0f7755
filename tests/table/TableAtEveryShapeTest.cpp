// The table drawn at every screen shape a player may hold, in both languages: a real offline table, played by the
// local seat driver up to its own bid in the auction and up to its own card in a trick, is measured on the stage's
// own bounds. Nothing a player must read or tap (seat panels and what they hold, badges, the hand's cards, the
// trick's cards, the buttons, the banner, the open panel) may overlap another such thing or leave the screen, and
// every text on a panel stays readable; then the same after a live resize to the other orientation. With
// ORVANTA_SHOTS_DIR set, every case is also drawn there, to be looked at.
//
// Index:
//   [SECTION] Shapes and moments
//   [SECTION] What a player reads and taps
//   [SECTION] Checks
//   [SECTION] The suite

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "TableOnScreen.h"
#include "badges/Avoid.h"
#include "cards/visual/PlayerDeck.h"
#include "cards/visual/VisualCard.h"
#include "offline/LocalSeatDriver.h"
#include "platform/display/TextField.h"
#include "rounds/OrvantaRound.h"
#include "rounds/Rounds.h"
#include "support/OffscreenTarget.h"

namespace {

using platform::Rect;
using tabletest::TableOnScreen;

// [SECTION] Shapes and moments

struct Shape {
    int w, h;
    const char* name;
};

void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

constexpr Shape kShapes[] = {{1920, 1080, "1920x1080"}, {1080, 1920, "1080x1920"}, {2400, 1080, "2400x1080"},
                             {1080, 2400, "1080x2400"}, {1280, 720, "1280x720"},   {1000, 1000, "1000x1000"}};

enum class Moment { Auction, Trick };

const char* nameOf(Moment m) {
    return m == Moment::Auction ? "auction" : "trick";
}

void PrintTo(Moment m, std::ostream* os) {
    *os << nameOf(m);
}

// The smallest text a player is asked to read, in pixels on the screen.
constexpr double kReadablePixels = 15;
// Two boxes that share less than this (pixels, either way) merely touch.
constexpr double kTouch = 1.0;

// [SECTION] What a player reads and taps

struct Item {
    std::string name;
    Rect box;  // stage pixels
    // Items of one group may lie on one another (a panel's parts lie on its plate); of two groups, never.
    std::string group;
};

bool shownOnStage(const platform::DisplayObject* object) {
    for (const platform::DisplayObject* o = object; o; o = o->parent())
        if (!o->visible() || o->alpha() <= 0) return false;
    return object != nullptr;
}

class Collector {
public:
    explicit Collector(const platform::Stage& stage) : stage_(stage) {}

    void add(const platform::DisplayObject* object, std::string name, std::string group) {
        if (!shownOnStage(object)) return;
        const Rect box = object->getBounds(&stage_);
        if (box.empty()) return;
        items.push_back({std::move(name), box, std::move(group)});
    }
    // A text field counts by the lines of its text, not by its box.
    void addText(const platform::DisplayObject* object, std::string name, std::string group) {
        auto* field = dynamic_cast<const platform::TextField*>(object);
        if (!field || field->text().empty() || !shownOnStage(field)) return;
        Rect lines;
        for (const platform::TextLine& line : field->lines())
            lines = lines.united({line.x, line.y, line.width, line.height});
        if (lines.empty()) return;
        items.push_back({std::move(name), field->globalMatrix().apply(lines), std::move(group)});
    }

    std::vector<Item> items;

private:
    const platform::Stage& stage_;
};

// The parts of seat panel k a player reads or taps, each of the panel's group, with the panel's plate.
void addPanel(Collector& c, table::Table& screen, int k) {
    platform::Container* panel = screen.seatPanel(k);
    const std::string group = "panel" + std::to_string(k);
    c.add(panel->getChildByName("bg").get(), group + ".bg", group);
    c.add(panel->find("player_image"), group + ".player_image", group);
    c.addText(panel->find("P" + std::to_string(k + 1) + "nametxtField"), group + ".name", group);
    for (const char* text : {"points", "tricks", "level"})
        c.addText(panel->find(std::string("panel_score.") + text), group + "." + text, group);
    c.add(panel->find("comboIcon"), group + ".comboIcon", group);
    c.add(panel->find("avoidIcon"), group + ".avoidIcon", group);
    c.add(panel->find("tarteb"), group + ".tarteb", group);
    for (const char* button : {"avatar_chat", "autoStartBtn", "autoPlayBtn", "speedBtn"})
        c.add(panel->find(button), group + "." + button, group);
}

// The card views anywhere under `root`.
std::vector<const platform::DisplayObject*> cardsIn(const platform::Container& root) {
    std::vector<const platform::DisplayObject*> cards;
    for (const auto& child : root.children()) {
        if (dynamic_cast<const velmora::visual::VisualCard*>(child.get()))
            cards.push_back(child.get());
        else if (auto* group = dynamic_cast<const platform::Container*>(child.get()))
            for (const auto* card : cardsIn(*group)) cards.push_back(card);
    }
    return cards;
}

std::vector<Item> whatAPlayerSees(table::Table& screen, const platform::Stage& stage) {
    Collector c(stage);
    for (int k = 0; k < 4; ++k) addPanel(c, screen, k);
    for (const auto* button : {static_cast<platform::DisplayObject*>(screen.btn_settings_mc.get()),
                               static_cast<platform::DisplayObject*>(screen.btn_score_mc.get()),
                               static_cast<platform::DisplayObject*>(screen.btn_help_mc.get()),
                               static_cast<platform::DisplayObject*>(screen.btn_Chat.get()),
                               static_cast<platform::DisplayObject*>(screen.btn_last_trick_mc.get()),
                               static_cast<platform::DisplayObject*>(screen.btn_share_mc.get()),
                               static_cast<platform::DisplayObject*>(screen.btn_overUnder.get())})
        c.add(button, button->name(), button->name());
    c.add(screen.container_ad.get(), "banner", "banner");
    c.add(screen.panel_bid_mc->content(), "bid panel", "bid panel");
    c.add(screen.panel_dash_call_mc->content(), "Dash panel", "Dash panel");
    for (const auto* card : cardsIn(*screen.play_area_mc_cards)) c.add(card, "trick card", "trick");
    for (const auto* card : cardsIn(*screen.container_cards)) c.add(card, "hand card", "hand");
    return c.items;
}

// [SECTION] Checks

bool overlap(const Rect& a, const Rect& b) {
    return a.x + kTouch < b.x + b.width && b.x + kTouch < a.x + a.width && a.y + kTouch < b.y + b.height &&
           b.y + kTouch < a.y + a.height;
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - kTouch && inner.y >= outer.y - kTouch &&
           inner.x + inner.width <= outer.x + outer.width + kTouch &&
           inner.y + inner.height <= outer.y + outer.height + kTouch;
}

std::string describe(const Item& item) {
    const Rect& b = item.box;
    return item.name + " (" + std::to_string(static_cast<int>(b.x)) + ", " + std::to_string(static_cast<int>(b.y)) +
           ", " + std::to_string(static_cast<int>(b.width)) + " x " + std::to_string(static_cast<int>(b.height)) + ")";
}

// The hand's row lies half below the lower edge by design: a card is on the screen when its upper part, where its
// rank and suit are, is.
Rect readablePart(const Item& item) {
    if (item.group != "hand") return item.box;
    return {item.box.x, item.box.y, item.box.width, 0.4 * item.box.height};
}

void expectNothingOverlapsOrLeaves(const std::vector<Item>& items, const Rect& screen) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& a = items[i];
        EXPECT_TRUE(inside(readablePart(a), screen)) << describe(a) << " leaves the screen";
        const bool part = a.name.find(".bg") == std::string::npos && a.group.starts_with("panel");
        if (part) {
            // A part of a panel stays on the panel's plate, and off the panel's other parts.
            const auto plate = std::find_if(items.begin(), items.end(), [&a](const Item& o) {
                return o.group == a.group && o.name.ends_with(".bg");
            });
            if (plate != items.end()) {
                EXPECT_TRUE(inside(a.box, plate->box)) << describe(a) << " runs past its panel " << describe(*plate);
            }
        }
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const Item& b = items[j];
            if (a.group == b.group) {
                const bool bothParts = part && b.name.find(".bg") == std::string::npos;
                if (!bothParts || a.group == "hand" || a.group == "trick") continue;
            }
            // Only the part of an item on the screen counts: the hand's row runs on below the lower edge.
            const Rect ra = a.box.intersected(screen), rb = b.box.intersected(screen);
            EXPECT_FALSE(overlap(ra, rb)) << describe(a) << " and " << describe(b) << " overlap";
        }
    }
}

// The pixel size a text is drawn at.
double drawnSize(const platform::TextField& field) {
    const platform::Matrix m = field.globalMatrix();
    return field.format().size * std::hypot(m.c, m.d);
}

void expectReadableTexts(table::Table& screen) {
    for (int k = 0; k < 4; ++k) {
        platform::Container* panel = screen.seatPanel(k);
        for (const char* text : {"panel_score.points", "panel_score.tricks"}) {
            auto* field = dynamic_cast<platform::TextField*>(panel->find(text));
            ASSERT_NE(field, nullptr);
            EXPECT_GE(drawnSize(*field), kReadablePixels) << "panel" << k << "." << text;
        }
    }
}

// [SECTION] The suite

class TableAtEveryShape : public testing::TestWithParam<std::tuple<Shape, int, Moment>> {
protected:
    Shape shape() const { return std::get<0>(GetParam()); }
    int lang() const { return std::get<1>(GetParam()); }
    Moment moment() const { return std::get<2>(GetParam()); }
    std::string shotName(const std::string& what) const {
        return std::string("shape-") + shape().name + "-" + (lang() == 2 ? "ar" : "en") + "-" + nameOf(moment()) +
               what + ".png";
    }

    // Plays the local seat until the moment: its own bid in the auction, or its own card in a trick after a few
    // tricks (so that every seat shows its call and the bid winner its trump), with a card of its hand raised by
    // its first tap and every seat's void mark shown. Answers whether the moment came.
    bool playToTheMoment(TableOnScreen& on) {
        offline_test::LocalSeatDriver driver(on.t.harness.stage(), on.app());
        for (double elapsed = 0; elapsed < 600; elapsed += 1.0 / 60) {
            if (atTheMoment(on)) {
                on.t.harness.advance(0.5);
                if (moment() == Moment::Trick) {
                    raiseAPlayableCard(on);
                    // Every seat's void mark shows too, as when each dealt hand lacks a suit.
                    on.screen->_Avoid->ArrayAvoid = {true, true, true, true};
                    on.screen->_Avoid->showAvoidsOffline();
                }
                on.t.harness.advance(0.5);
                return true;
            }
            driver.act();
            on.t.harness.advance(1.0 / 60);
            if (!driver.faults().empty()) break;
        }
        for (const std::string& fault : driver.faults()) ADD_FAILURE() << fault;
        return false;
    }

    bool atTheMoment(TableOnScreen& on) {
        connection::Start_gsv& gsv = on.gsv();
        if (gsv.who_is_turn != 1) return false;
        table::Table& screen = *on.screen;
        if (moment() == Moment::Auction) return gsv.current_state == "bid" && shownOnStage(screen.panel_bid_mc.get());
        const auto& round = on.app().rounds;
        return gsv.current_state == "PLAYING" && round && round->orvantaRound &&
               round->orvantaRound->cards_activatedNew && gsv.trick_count >= 1 &&
               gsv.players[0]->playerDeck->cards.size() <= 9;
    }

    static void raiseAPlayableCard(TableOnScreen& on) {
        rounds::OrvantaRound& hand = *on.app().rounds->orvantaRound;
        for (const auto& card : on.gsv().players[0]->playerDeck->cards) {
            if (card->alpha() < 1) continue;
            hand.selectedUp(card);
            return;
        }
    }

    void look(TableOnScreen& on, const std::string& what) {
        platform::Stage& stage = on.t.harness.stage();
        support::OffscreenTarget target(stage.stageWidth(), stage.stageHeight(), support::TextLayout::Fonts);
        // The fonts lay the texts out anew: the table measures them once more before it is looked at.
        stage.resize(stage.stageWidth(), stage.stageHeight());
        on.t.harness.advance(0.2);
        SCOPED_TRACE(what);
        const Rect screenBox{0, 0, static_cast<double>(stage.stageWidth()), static_cast<double>(stage.stageHeight())};
        expectNothingOverlapsOrLeaves(whatAPlayerSees(*on.screen, stage), screenBox);
        expectReadableTexts(*on.screen);
        target.draw(stage);
        target.saveShot(shotName(what));
    }
};

TEST_P(TableAtEveryShape, NothingAPlayerReadsOrTapsOverlapsOrLeavesTheScreenBeforeAndAfterALiveResize) {
    TableOnScreen on(shape().w, shape().h);
    on.t.store().setInt("lang", lang());
    on.openOffline();
    ASSERT_TRUE(playToTheMoment(on));
    look(on, "");
    // Turned live to the other orientation (a square turns to the widest phone).
    const bool square = shape().w == shape().h;
    on.t.harness.stage().resize(square ? 2400 : shape().h, square ? 1080 : shape().w);
    on.t.harness.advance(0.2);
    look(on, "-turned");
}

INSTANTIATE_TEST_SUITE_P(Table, TableAtEveryShape,
                         testing::Combine(testing::ValuesIn(kShapes), testing::Values(1, 2),
                                          testing::Values(Moment::Auction, Moment::Trick)),
                         [](const auto& info) {
                             const Shape& shape = std::get<0>(info.param);
                             return std::string("S") + shape.name + (std::get<1>(info.param) == 2 ? "_ar_" : "_en_") +
                                    nameOf(std::get<2>(info.param));
                         });

}  // namespace
