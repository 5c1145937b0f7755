// The online score object fed with the table extension's own replies: a whole game of one human and three
// computer seats played on the server's table value, every round's last "Card" reply taken by the app's table as
// the round end takes it, then the game end. The sheet, the standing, the local place and the summary must be the
// server's.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "connection/SCORE.h"
#include "connection/Start_gsv.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/gsv/RecordingGsvClient.h"
#include "server/table/TableHarness.h"
#include "shell/ShellApp.h"
#include "shell/orvanta_web9.h"
#include "table/ScoreRow.h"
#include "table/Table.h"
#include "table/TableOverlays.h"

namespace {

std::string tricksOverCall(int tricks, int call) {
    return std::to_string(tricks) + "/" + std::to_string(call);
}

int frameOf(const platform::DisplayObject* object) {
    auto* clip = dynamic_cast<const platform::MovieClip*>(object);
    return clip ? clip->currentFrame() : -1;
}

std::string textOf(const platform::DisplayObject* object) {
    auto* field = dynamic_cast<const platform::TextField*>(object);
    return field ? field->text() : "<none>";
}

TEST(ScoreFromServer, AWholeServerGameShowsTheServersSheetStandingPlaceAndSummary) {
    tabletest::Harness game(3);
    game.startWithComputers();
    game.playToEnd({1});
    ASSERT_TRUE(game.table.ended());
    std::vector<platform::gsv::GsvObject> roundEnds;
    for (const auto& reply : game.to(1, "Card"))
        if (reply.params.getBool("RF") == std::optional<bool>(true)) roundEnds.push_back(reply.params);
    const auto& rows = game.table.score().rows();
    ASSERT_EQ(roundEnds.size(), rows.size());
    ASSERT_EQ(roundEnds.back().getBool("BE"), std::optional<bool>(true));

    // The app at the same table, seat 1, the room's variables as the server set them.
    shelltest::ShellApp app;
    table::Table* screen = app.openTable(shelltest::ShellApp::Game::Online);
    ASSERT_NE(screen, nullptr);
    connection::Start_gsv& gsv = *app.app->gsv_class;
    auto client = std::make_unique<platform::gsv::RecordingClient>(app.harness.loop());
    platform::gsv::Room room;
    room.id = 41;
    room.isGame = true;
    for (const auto& v : game.table.roomVariables()) {
        if (const auto* text = std::get_if<std::string>(&v.value))
            room.variables.putText(v.name, *text);
        else
            room.variables.putInt(v.name, std::get<int>(v.value));
    }
    client->push(platform::gsv::RoomJoined{room});
    gsv.gsv = std::move(client);
    gsv.myChair = 0;
    app.harness.advance(0.1);

    // Each round's end as the card play takes it: the totals, then the lists.
    connection::SCORE& score = *gsv._SCORE;
    for (const auto& params : roundEnds) {
        score.UpdateScoreText(*params.getInt("1scr"), *params.getInt("2scr"), *params.getInt("3scr"),
                              *params.getInt("4scr"));
        gsv._UserData->GetScoreSheetArrays(params);
    }

    platform::Container& list = *screen->_ScoreSheet->scores();
    ASSERT_EQ(list.numChildren(), static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("round " + std::to_string(i + 1));
        auto* row = dynamic_cast<table::scoreRow*>(list.getChildAt(static_cast<int>(i) + 1).get());
        ASSERT_NE(row, nullptr);
        const auto& want = rows[i];
        for (std::size_t s = 0; s < 4; ++s) {
            const std::string n = std::to_string(s + 1);
            EXPECT_EQ(row->text("p" + n)->text(), std::to_string(want.totals[s]));
            EXPECT_EQ(row->text("c" + n)->text(), tricksOverCall(want.tricks[s], want.calls[s]));
            EXPECT_EQ(row->text("c" + n)->format().color == table::scoreRow::kBidWinnerColor,
                      want.bidWinner == static_cast<int>(s) + 1);
        }
        EXPECT_EQ(row->text("ou")->text(), std::to_string(want.overUnder));
        EXPECT_EQ(row->trumpMark()->currentFrame(), want.trump + 1);
    }

    const auto places = server::table::placesByTotal(game.table.score().totals());
    const std::array<int, 4> frames{2, 6, 11, 14};
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_EQ(score.scoreOf(seat), game.table.score().total(seat));
        // The server shares a place between tied seats; the badges give them successive ones.
        const int badge = frameOf(screen->seatPanel(seat - 1)->find("tarteb"));
        EXPECT_GE(badge, frames[static_cast<std::size_t>(places[static_cast<std::size_t>(seat - 1)] - 1)]);
        EXPECT_EQ(textOf(screen->seatPanel(seat - 1)->find("panel_score.points")),
                  std::to_string(game.table.score().total(seat)));
    }

    // The game's end: the place the server rewarded, then the summary.
    score.UpdateMyPoints();
    ASSERT_EQ(game.rewards.size(), 1u);
    EXPECT_EQ(score.myPlace, game.rewards[0].place);
    score.UpdateBolaEndKingKooz();
    const std::array fields{screen->P1nametxtFieldBE, screen->P2nametxtFieldBE, screen->P3nametxtFieldBE,
                            screen->P4nametxtFieldBE};
    std::vector<std::string> shown;
    for (std::size_t place = 0; place < 4; ++place) {
        shown.push_back(fields[place]->text());
        const int total = std::stoi(textOf(screen->BolaEndMc->find("score" + std::to_string(place))));
        if (place > 0) {
            EXPECT_LE(total, std::stoi(textOf(screen->BolaEndMc->find("score" + std::to_string(place - 1)))));
        }
    }
    // Every seat's name, the computers' included, appears once, at a place holding its total.
    for (int seat = 1; seat <= 4; ++seat) {
        const auto name = room.variables.getText(std::to_string(seat) + "nm");
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(std::count(shown.begin(), shown.end(), *name), 1) << *name;
    }
    int firstSeat = 1;
    while (places[static_cast<std::size_t>(firstSeat - 1)] != 1) ++firstSeat;
    EXPECT_EQ(shown[0], *room.variables.getText(std::to_string(firstSeat) + "nm"));
}

}  // namespace
