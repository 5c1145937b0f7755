// What an online table looks like with its seats filled from "get_update_panels" (an English and an Arabic name
// with their levels and pictures, a computer seat and an empty seat waiting), the own turn's countdown half run and
// the auto-play button's glow, drawn through the backend's renderer at both orientations and in both languages.
// With ORVANTA_SHOTS_DIR set the pictures are written there to be looked at.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CountdownTable.h"
#include "support/OffscreenTarget.h"
#include "table/LanguageShots.h"

namespace {

using onlinetest::CountdownTable;
using tabletest::LanguageShot;

std::vector<std::uint8_t> characterPicture(int n) {
    const auto file = std::filesystem::path(ORVANTA_SERVER_DIR) / "www/orvanta/players-images/characters" /
                      (std::to_string(n) + ".jpg");
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class OnlineSeatShots : public testing::TestWithParam<LanguageShot> {
protected:
    void SetUp() override { ASSERT_TRUE(target.ok()) << SDL_GetError(); }
    std::string shot(std::string_view what) const { return std::string(what) + "-" + GetParam().name + ".png"; }

    // The fonts first, so that the app's texts are laid out with them.
    support::OffscreenTarget target{GetParam().w, GetParam().h, support::TextLayout::Fonts};
    CountdownTable t{0, GetParam().w, GetParam().h};
};

TEST_P(OnlineSeatShots, AFullTableWithTheCountdownHalfRunAndAutoPlayOn) {
    t.on.t.store().setInt("lang", GetParam().lang);
    platform::gsv::GsvObject vars;
    for (int seat : {1, 2}) {
        const std::string address = "http://127.0.0.1/pics/p" + std::to_string(seat) + ".jpg";
        t.on.t.harness.http().route(platform::HttpMethod::Get, address,
                                    platform::FakeHttpClient::Response::bytes(characterPicture(seat + 1)));
        vars.putText(std::to_string(seat) + "i", address + "&user" + std::to_string(seat));
    }
    vars.putText("1lvl", "4").putText("2lvl", "12");
    table::Table& table = t.open(vars, onlinetest::dealWith(0, onlinetest::strongHand()));
    connection::Start_gsv& g = t.gsv();
    g.player1_final_call = 5, g.player2_final_call = 3, g.player3_final_call = 3, g.player4_final_call = 1;
    t.openCard();

    const std::string arabicName = "\xd9\x84\xd9\x8a\xd9\x84\xd9\x89";  // Layla
    t.gsv()._UserData->AllowComputer = 1;
    platform::gsv::GsvObject reply;
    reply.putText("1nm", "Sami").putText("2nm", arabicName).putText("3nm", "Empty").putText("bd2", "yes");
    table._ARRANGE->MakeParams(reply, "get_update_panels");
    t.gsv()._UserData->AllowComputer = 0;
    platform::gsv::GsvObject vacant;
    vacant.putText("4nm", "Empty").putText("bd2", "yes");
    table._ARRANGE->MakeParams(vacant, "get_update_panels");

    t.advance(5.05);
    ASSERT_TRUE(t.computer().running());
    EXPECT_GT(t.clock()->currentFrame(), 1);
    EXPECT_LT(t.clock()->currentFrame(), t.clock()->totalFrames());
    EXPECT_EQ(table.P2nametxtField->text(), arabicName);
    EXPECT_EQ(table.P3nametxtField->text(), "Zaflat");
    EXPECT_EQ(table.P4nametxtField->text(), "Empty");
    EXPECT_TRUE(table.panel3->getChildByName("mc_waiting")->visible());
    EXPECT_FALSE(table.panel2->getChildByName("mc_waiting")->visible());
    target.draw(t.on.t.harness.stage());
    target.saveShot(shot("online-seats-countdown"));

    t.computer().AutoPlay = true;
    table.glowAutoPlayWhenOn();
    t.advance(0.2);
    auto autoPlay = table.panel0->getChildByName("autoPlayBtn");
    ASSERT_NE(autoPlay, nullptr);
    ASSERT_FALSE(autoPlay->filters().empty());
    EXPECT_EQ(autoPlay->filters()[0].color, 0xFFFF00u);
    target.draw(t.on.t.harness.stage());
    target.saveShot(shot("online-seats-autoplay"));
    // The yellow glow shows around the button on the screen.
    const platform::Rect box = autoPlay->getBounds(&t.on.t.harness.stage());
    EXPECT_GT(target.count(static_cast<int>(box.x) - 8, static_cast<int>(box.y) - 8, static_cast<int>(box.width) + 16,
                           static_cast<int>(box.height) + 16, {0xFF, 0xFF, 0x00}, 120),
              10);
}

INSTANTIATE_TEST_SUITE_P(Shapes, OnlineSeatShots, tabletest::kLanguageShots, tabletest::languageShotName);

}  // namespace
