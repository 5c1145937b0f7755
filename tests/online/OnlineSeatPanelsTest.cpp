// The seat panels of an online table from the server's "get_update_panels": for every own chair, a seat with a
// player, an "Empty" seat and a seat the reply leaves out, at tables with and without computer players, before and
// after the game's start; names as plain text in their script's format; pictures only from the picture hosts.
//
// Index:
//   [SECTION] Fixture
//   [SECTION] Every seat from every chair
//   [SECTION] Names and pictures

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CountdownTable.h"
#include "online/UPDATE.h"
#include "shell/PictureHolder.h"

namespace {

using onlinetest::CountdownTable;

// [SECTION] Fixture

const std::string kArabicName = "\xd8\xb3\xd8\xa7\xd9\x85\xd9\x8a";  // Sami, in Arabic letters
// The tests below expect http addresses on this host to be loaded, while the same host under ftp
// is refused.
const std::string kPictureHost = "http://127.0.0.1";

// Seat s gets level 10 * s + 1, so 11, 21, 31 and 41, and a picture value made of an address, "&"
// and the player's id. Seats 3 and 4 get values too, which lets a test see that a vacant or
// skipped seat does not pick them up.
platform::gsv::GsvObject seatVariables() {
    platform::gsv::GsvObject vars;
    for (int s = 1; s <= 4; ++s) {
        vars.putText(std::to_string(s) + "lvl", std::to_string(10 * s + 1));
        vars.putText(std::to_string(s) + "i",
                     kPictureHost + "/pics/p" + std::to_string(s) + ".png&user" + std::to_string(s));
    }
    return vars;
}

// Panels count from the own chair, which is panel 0, so callers turn a seat into a panel first.
// The index must be 0 to 3, as nothing checks it here.
platform::TextField& nameOnPanel(table::Table& t, int panel) {
    std::array fields{t.P1nametxtField.get(), t.P2nametxtField.get(), t.P3nametxtField.get(), t.P4nametxtField.get()};
    return *fields[static_cast<std::size_t>(panel)];
}

// Score sheet columns follow the seat number and not the own chair: seat s is in column s - 1 at
// every table.
platform::TextField& nameOnSheet(table::Table& t, int column) {
    std::array fields{t.P1nametxtFieldSS.get(), t.P2nametxtFieldSS.get(), t.P3nametxtFieldSS.get(),
                      t.P4nametxtFieldSS.get()};
    return *fields[static_cast<std::size_t>(column)];
}

bool waiting(table::SeatPanel& panel) {
    return panel.getChildByName("mc_waiting")->visible();
}

// The "?" keeps a panel without a level text apart from one whose level is blank, which gives "".
std::string levelOf(table::SeatPanel& panel) {
    return panel.levelText() ? panel.levelText()->text() : "?";
}

// Lists the full address of each request the fake HTTP client holds, including those made while
// the table opened, unless the test clears them first.
std::vector<std::string> pictureLoads(CountdownTable& t) {
    std::vector<std::string> out;
    for (const auto& r : t.on.t.harness.http().requests()) out.push_back(r.request.fullUrl());
    return out;
}

bool loaded(CountdownTable& t, const std::string& address) {
    const auto loads = pictureLoads(t);
    return std::find(loads.begin(), loads.end(), address) != loads.end();
}

// [SECTION] Every seat from every chair

TEST(OnlineSeatPanels, EachSeatShowsOnThePanelOfItsChairWhateverTheOwnChair) {
    // Four chairs, two computer settings and two start states make 16 tables, each built afresh so
    // that no panel keeps text from the round before.
    for (int chair = 0; chair < 4; ++chair) {
        for (int computers : {0, 1}) {
            for (std::string started : {"yes", "no"}) {
                SCOPED_TRACE("own chair " + std::to_string(chair) + ", AllowComputer " + std::to_string(computers) +
                             ", bd2 " + started);
                CountdownTable t(chair);
                table::Table& table = t.open(seatVariables());
                t.gsv()._UserData->AllowComputer = computers;
                // Turns a seat from 1 to 4 into a panel from 0 to 3. From chair 2, seat 3 gives (3
                // - 1 - 2 + 4) % 4 = 0, the own panel, and seat 1 gives 3. Without the + 4, seat 1
                // would give -2, since % keeps the sign in C++.
                const auto panelOf = [&](int seat) { return (seat - 1 - chair + 4) % 4; };
                // The seat the reply leaves out shows what it showed.
                table.CheckNameTypeFill("Before", panelOf(4));
                // Differs from the 41 that the variables hold for seat 4, so a wrongly refreshed
                // panel would show.
                table.seatPanelAt(panelOf(4))->setLevel("9");

                // The reply carries only names and the start state; levels and pictures come from
                // the variables the table was opened with.
                platform::gsv::GsvObject reply;
                reply.putText("1nm", "Sami")
                    .putText("2nm", kArabicName)
                    .putText("3nm", "Empty")
                    .putText("bd2", started);
                table._ARRANGE->MakeParams(reply, "get_update_panels");

                for (int seat : {1, 2}) {
                    table::SeatPanel& panel = *table.seatPanelAt(panelOf(seat));
                    const std::string name = seat == 1 ? "Sami" : kArabicName;
                    EXPECT_EQ(nameOnPanel(table, panelOf(seat)).text(), name) << "seat " << seat;
                    EXPECT_EQ(nameOnPanel(table, panelOf(seat)).rightToLeft(), seat == 2) << "seat " << seat;
                    EXPECT_EQ(levelOf(panel), std::to_string(10 * seat + 1)) << "seat " << seat;
                    EXPECT_FALSE(waiting(panel)) << "seat " << seat;
                    // The id is what follows the "&" in the seat's picture value, and the address
                    // before it is what gets requested.
                    EXPECT_EQ(panel.playerId, "user" + std::to_string(seat)) << "seat " << seat;
                    EXPECT_EQ(nameOnSheet(table, seat - 1).text(), name) << "seat " << seat;
                    EXPECT_TRUE(loaded(t, kPictureHost + "/pics/p" + std::to_string(seat) + ".png"));
                    // Another seat's add-friend button is live; the own panel never gets one.
                    auto friendIcon = panel.getChildByName("avatar_chat");
                    if (panelOf(seat) != 0) {
                        EXPECT_TRUE(friendIcon->visible()) << "seat " << seat;
                        EXPECT_EQ(friendIcon->alpha(), 1) << "seat " << seat;
                        EXPECT_TRUE(friendIcon->hasEventListener(platform::events::click)) << "seat " << seat;
                    }
                }

                table::SeatPanel& empty = *table.seatPanelAt(panelOf(3));
                const std::string vacant = computers == 1 ? "Zaflat" : "Empty";
                EXPECT_EQ(nameOnPanel(table, panelOf(3)).text(), vacant);
                EXPECT_EQ(nameOnSheet(table, 2).text(), vacant);
                // The variables hold 31 for this seat, so a blank level shows that the vacant seat
                // ignores it.
                EXPECT_EQ(levelOf(empty), "");
                // The waiting sign goes away only when a computer player is allowed and the game
                // has started. With AllowComputer 1 and bd2 "no", the seat already has the
                // computer's name but still waits.
                EXPECT_EQ(waiting(empty), computers == 0 || started != "yes");
                EXPECT_EQ(empty.playerId, "");
                if (computers == 1) {
                    EXPECT_EQ(empty.avatar()->currentFrame(), 3) << "the seat's own character";
                }
                // From chair 2 the vacant seat falls on the own panel, so the dimmed button is
                // checked from the other three chairs only.
                if (panelOf(3) != 0) {
                    auto friendIcon = empty.getChildByName("avatar_chat");
                    EXPECT_EQ(friendIcon->alpha(), 0.5);
                    EXPECT_FALSE(friendIcon->hasEventListener(platform::events::click));
                }

                EXPECT_EQ(nameOnPanel(table, panelOf(4)).text(), "Before");
                EXPECT_EQ(levelOf(*table.seatPanelAt(panelOf(4))), "9");
                EXPECT_EQ(table._UPDATE->TempGameStarted, started);
            }
        }
    }
}

TEST(OnlineSeatPanels, WithoutASeatOnlyTheScoreSheetIsWritten) {
    CountdownTable t(2);
    table::Table& table = t.open(seatVariables());
    // Set after opening, so the table is built for chair 2 and only the reply is handled without a
    // seat.
    t.gsv().myChair = -1;
    // Marks all four panels, so that a write to any of them would be noticed.
    for (int k = 0; k < 4; ++k) table.CheckNameTypeFill("Before", k);
    platform::gsv::GsvObject reply;
    reply.putText("1nm", "Sami").putText("2nm", "Empty").putText("bd2", "no");
    table._ARRANGE->MakeParams(reply, "get_update_panels");
    for (int k = 0; k < 4; ++k) EXPECT_EQ(nameOnPanel(table, k).text(), "Before");
    EXPECT_EQ(nameOnSheet(table, 0).text(), "Sami");
    EXPECT_TRUE(loaded(t, kPictureHost + "/pics/p1.png")) << "the header pictures";
}

// [SECTION] Names and pictures

TEST(OnlineSeatPanels, NamesAreShownAsPlainText) {
    // Markup, an escaped ampersand, great length, leading non-ASCII bytes and a line break must
    // all come through unchanged, neither interpreted nor cut.
    const std::vector<std::string> names{"<b>Sami</b> &amp;", std::string(500, 'n'),
                                         "\xe2\x80\x8f" + std::string("Mona"), "Ali\nSecond line"};
    for (const std::string& name : names) {
        CountdownTable t(0);
        table::Table& table = t.open(seatVariables());
        platform::gsv::GsvObject reply;
        // From chair 0, seat 2 is panel 1 and also score sheet column 1.
        reply.putText("2nm", name).putText("bd2", "no");
        table._ARRANGE->MakeParams(reply, "get_update_panels");
        EXPECT_EQ(nameOnPanel(table, 1).text(), name);
        EXPECT_EQ(nameOnSheet(table, 1).text(), name);
    }
}

TEST(OnlineSeatPanels, PicturesLoadOnlyFromThePictureHosts) {
    struct Case {
        std::string value;
        std::string loads;  // empty: nothing is loaded
        std::string id;
    };
    // The id starts after the last "&": "a.png?size=2&v=3&u2" keeps "v=3" in the address and gives
    // "u2". Without an "&" the whole value is the address and the id is empty. A refused address
    // still yields its id.
    const std::vector<Case> cases{
        {kPictureHost + "/pics/a.png&u1", kPictureHost + "/pics/a.png", "u1"},
        {kPictureHost + "/pics/a.png?size=2&v=3&u2", kPictureHost + "/pics/a.png?size=2&v=3", "u2"},
        {"http://pictures.elsewhere.example/a.png&u3", "", "u3"},
        {"ftp://127.0.0.1/a.png&u4", "", "u4"},
        {"file:///etc/passwd&u5", "", "u5"},
        {"Empty&u6", "", "u6"},
        {"&u7", "", "u7"},
        {kPictureHost + "/pics/no-id.png", kPictureHost + "/pics/no-id.png", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CountdownTable t(0);
        platform::gsv::GsvObject vars;
        vars.putText("2i", c.value);
        table::Table& table = t.open(vars);
        // Drops requests made while opening, so that the lists below hold only what the reply
        // caused.
        t.on.t.harness.http().clearRequests();
        platform::gsv::GsvObject reply;
        reply.putText("2nm", "Mona").putText("bd2", "yes");
        table._ARRANGE->MakeParams(reply, "get_update_panels");
        const auto loads = pictureLoads(t);
        if (c.loads.empty()) {
            EXPECT_TRUE(loads.empty()) << testing::PrintToString(loads);
        } else {
            EXPECT_TRUE(loaded(t, c.loads)) << testing::PrintToString(loads);
            // Repeated requests for the expected address are fine, but one for another address
            // fails.
            for (const auto& l : loads) EXPECT_EQ(l, c.loads);
        }
        EXPECT_EQ(table.seatPanelAt(1)->playerId, c.id);
        // The address part is stored even when its picture is not loaded; index 1 is seat 2.
        EXPECT_EQ(table._UPDATE->playersUrl[1], online::UPDATE::splitPicture(c.value).address);
    }
}

}  // namespace
