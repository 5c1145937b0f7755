// Home's user panel with two buddies online and one offline, and its invitations list with three invitations,
// drawn by the backend's renderer at both screen shapes in both languages; written to ORVANTA_SHOTS_DIR when it is
// set, to be looked at. The parts lie on the screen and are drawn.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "accounts/ScreenShots.h"
#include "lobby/HomeBuddies.h"
#include "platform/net/FakeHttpClient.h"
#include "platform/net/PictureLoader.h"
#include "shell/PictureHolder.h"
#include "support/OffscreenTarget.h"

namespace lobbytest {
namespace {

using accountstest::kBlack;
using accountstest::Shot;
using Response = platform::FakeHttpClient::Response;

// Each case builds an offscreen target and a lobby app of the case's size and language, answers
// picture and invitation requests from a fake HTTP client, logs a player in with three buddies and
// steps the clock until Home has settled. The two tests then draw the stage into the target and
// check the live display objects for place, drawn pixels and loaded pictures. The routes, the
// picture host, the language and the player's data are set before Home is added, and the login is
// pushed only once the recording connection can be fetched.
const std::string kWeb = platform::AppSettings{}.webServer;
const std::string kGraph = kWeb + "/graph";

// Returns the whole file as raw bytes. If the file cannot be opened, both iterators are equal at
// once and the result is an empty vector, with no error raised here.
std::vector<std::uint8_t> character(int n) {
    const auto file = platform::PictureLoader::defaultAssetsFolder().parent_path() /
                      "server/www/orvanta/players-images" / "characters" / (std::to_string(n) + ".jpg");
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators take every byte, while formatted reading would skip whitespace bytes
    // inside the picture. They do not convert to bytes, so the braces build the vector from the
    // range and not from a list of two values.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The account name and the shown name differ on purpose: id 2 gives the name "dev2", while the
// nickname travels as a buddy variable.
gsv::Buddy buddy(int id, const std::string& nickname, bool online) {
    gsv::Buddy b;
    b.id = id;
    b.name = "dev" + std::to_string(id);
    b.online = online;
    b.variables.putText(std::string(gsv::kBuddyNickname), nickname);
    return b;
}

class HomePanelShots : public testing::TestWithParam<Shot> {
protected:
    void SetUp() override {
        const bool arabic = GetParam().lang == 2;
        auto& http = f.harness.http();
        // Each picture answers at two addresses. With n = 1 the same bytes serve as character 1
        // and as the picture of user 101, the sender of the first invitation; the senders 102 and
        // 104 are covered the same way.
        for (int n = 1; n <= 4; ++n) {
            http.route(platform::HttpMethod::Get,
                       kWeb + "/orvanta/players-images/characters/" + std::to_string(n) + ".jpg",
                       Response::bytes(character(n)));
            http.route(platform::HttpMethod::Get, kGraph + "/10" + std::to_string(n) + "/picture?type=large",
                       Response::bytes(character(n)));
        }
        // Only the first sender changes with the language, so the Arabic list shows Arabic and
        // Latin names together.
        const std::string sender1 = arabic ? "\xD9\x85\xD9\x86\xD9\x89" : "Mona Saleh";  // منى
        http.route(platform::HttpMethod::Get, kWeb + "/orvanta/webservice/get_invitations.php",
                   Response::text("<invitations>"
                                  "<invitation><table_id>40</table_id><username>" +
                                  sender1 +
                                  "</username><date>2026-12-27 04:10</date><fid>101</fid></invitation>"
                                  "<invitation><table_id>41</table_id><username>Lina Haddad</username>"
                                  "<date>2026-12-27 04:25</date><fid>102</fid></invitation>"
                                  "<invitation><table_id>42</table_id><username>Omar K</username>"
                                  "<date>2026-12-27 04:40</date><fid>104</fid></invitation>"
                                  "</invitations>"),
                   platform::FakeHttpClient::Match::Prefix);
        f.harness.social().setPictureHost(kGraph);
        f.app->setLanguage(GetParam().lang);
        f.app->playerFbId = "42";
        f.app->playerFbName = arabic ? "\xD8\xB3\xD8\xA7\xD9\x85\xD9\x8A" : "Sami Haddad";  // سامي
        f.app->choosenImage = "option2";
        f.app->ChosenAvatar = 3;
        f.app->nativeManager->wsXML = platform::parseXml("<r><points>1250</points><gold>30</gold></r>").document;
        f.app->addScreen("Home");
        f.advance(0.001);
        // recording() is dereferenced without a check, so the connection must exist by now; that
        // is why Home is added and the clock stepped first.
        auto& c = *f.recording();
        pushHomeLogin(c, "42", {},
                      {buddy(2, arabic ? "\xD9\x84\xD9\x8A\xD9\x86\xD8\xA7" : "Lina Haddad", true),
                       buddy(3, "Omar K", true), buddy(4, "Rami Nassar", false)});
        // Passes the second after which the lobby sends its first search, so that the empty result
        // pushed next comes as an answer to it.
        f.advance(1.1);
        c.push(gsv::RoomFindResult{});
        f.advance(1.5);
    }
    // The pictures are written for 1920 x 1080 and 1080 x 1920; the longer screens are only checked.
    bool standardShape() const { return std::max(GetParam().width, GetParam().height) == 1920; }
    // On the screen, and drawn: the rows are dark plates over a dark ground, so a part of their box is enough.
    void expectOnScreen(const platform::DisplayObject& object, const std::string& what) {
        accountstest::expectDrawnOnScreen(target, f.harness.stage(), object, what, 0.15);
    }

    // The fonts are installed before the app is made, so that every text lays out with them.
    support::OffscreenTarget target{GetParam().width, GetParam().height, support::TextLayout::Fonts};
    // Members are built in the order of their declaration and destroyed in reverse, so this one
    // must stay below the target.
    LobbyFixture f{LobbyFixture::Server::Recording, GetParam().width, GetParam().height};
};

TEST_P(HomePanelShots, ThePanelShowsNamePictureLevelAndTheBuddies) {
    ASSERT_TRUE(target.ok());
    lobby::Home* home = f.home();
    ASSERT_NE(home, nullptr);
    // Drawing comes before the checks because expectOnScreen looks at the target as well as at the
    // object.
    target.draw(f.harness.stage(), kBlack);
    if (standardShape()) target.saveShot(accountstest::shotName("home-panel", GetParam()));

    // The cast gives null both when the path finds nothing and when the part is no picture holder,
    // so one assertion covers both.
    auto* picture = dynamic_cast<shell::PictureHolder*>(lobby::Home::partOf(home->create_table_mc, "user.playerImg"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->image_loaded_finally);
    expectOnScreen(*picture, "playerImg");
    // These parts are checked for their left and right edges only, with one pixel of slack for
    // rounding; neither their height nor their pixels are looked at.
    for (const char* part : {"user.userNameMc.nameTxt", "user.level", "user.gold"}) {
        auto* object = home->create_table_mc->find(part);
        ASSERT_NE(object, nullptr) << part;
        const platform::Rect box = object->getBounds(&f.harness.stage());
        EXPECT_GE(box.x, -1) << part;
        EXPECT_LE(box.right(), GetParam().width + 1) << part;
    }
    // Other children of the list are skipped, and the rows keep the list's child order. The checks
    // by index below count on that order being the login's: buddies 2 and 3 online, then 4
    // offline.
    std::vector<lobby::BuddyRow*> rows;
    for (const auto& child : home->buddyListMc->children())
        if (auto* row = dynamic_cast<lobby::BuddyRow*>(child.get())) rows.push_back(row);
    ASSERT_EQ(rows.size(), 3u);
    for (auto* row : rows) expectOnScreen(*row->buddybg, "buddy " + row->name());
    EXPECT_TRUE(rows[0]->shownOnline());
    EXPECT_TRUE(rows[1]->shownOnline());
    EXPECT_FALSE(rows[2]->shownOnline());
}

TEST_P(HomePanelShots, TheInvitationsListShowsThreeRowsInTheTablesPlace) {
    ASSERT_TRUE(target.ok());
    lobby::Home* home = f.home();
    ASSERT_NE(home, nullptr);
    home->challengeShow();
    f.advance(1.5);
    target.draw(f.harness.stage(), kBlack);
    // Saves one language for each shape. 1920 x 1080 is wide, so language 1 gives true == true and
    // is saved while language 2 is not; 1080 x 1920 gives false == false for language 2 and is
    // saved.
    const bool wanted = standardShape() && (GetParam().width > GetParam().height) == (GetParam().lang == 1);
    if (wanted) target.saveShot(accountstest::shotName("home-invitations", GetParam()));
    // One row for each invitation in the routed answer. The assertion also guards the access to
    // the first row below.
    ASSERT_EQ(home->challengeRows().size(), 3u);
    // The first row shows whole; on a wide screen the rows grow and the last ones are reached by scrolling.
    expectOnScreen(*home->challengeRows()[0].first, "the first invitation row");
    // Every row must fit the width and have its sender's picture loaded, even those that lie below
    // the visible part of the list.
    for (const auto& [row, table] : home->challengeRows()) {
        const platform::Rect box = row->getBounds(&f.harness.stage());
        EXPECT_GE(box.x, -1) << table;
        EXPECT_LE(box.right(), target.width() + 1) << table;
        auto* picture = dynamic_cast<shell::PictureHolder*>(row->find("fbImage"));
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->image_loaded_finally) << table;
    }
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, HomePanelShots, accountstest::kShots, accountstest::shotCaseName);
// A suite instantiated twice needs a different prefix each time. The long screens take one
// language each.
INSTANTIATE_TEST_SUITE_P(LongScreens, HomePanelShots, testing::Values(Shot{2400, 1080, 1}, Shot{1080, 2400, 2}),
                         accountstest::shotCaseName);

}  // namespace
}  // namespace lobbytest
