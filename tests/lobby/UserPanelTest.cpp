// The user panel's rules: the picture address table by picture source, the level and progress read from the
// account record, and the own avatar's upload (one request, its form, nothing without a readable picture).
//
// Index:
//   [SECTION] Picture addresses
//   [SECTION] Level and progress
//   [SECTION] Avatar upload

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lobby/HomeUserPanel.h"
#include "platform/TestServices.h"
#include "platform/native/SocialNetwork.h"
#include "platform/net/FakeHttpClient.h"
#include "platform/storage/Jpeg.h"

namespace {

using lobby::PanelPicture;
using lobby::PictureChoice;

// Held without a trailing slash: the tests append paths that begin with one, and the picture table
// adds a slash itself to try the other form of the base.
constexpr std::string_view kServer = "https://pics.maker.test";

// Passed to panelPictureFor as the maker of social addresses. The base is fixed, so the table
// below can spell out its expected addresses in full.
std::string graph(std::string_view id) {
    return platform::socialPictureAddress("https://graph.test", id);
}

// [SECTION] Picture addresses

TEST(UserPanelPicture, EachSourceGivesItsAddressForOthersAndWhatThePanelShows) {
    // A url is what other players load and shown is what the own panel loads. They differ for
    // option1 alone, where others get the web copy and the owner sees the local file; nullopt
    // means that no address is made.
    struct Case {
        PictureChoice choice;
        std::optional<std::string> url;
        std::optional<std::string> shown;
        bool upload;
    };
    // The number in a choice matters for option2: 3 gives characters/3.jpg, while 9 falls back to
    // characters/1.jpg. The player id is encoded like the social id, so "4/2?x" becomes 4%2F2%3Fx
    // and its slash cannot add a path segment. A source outside the three known ones, such as
    // option7, gives no address and no upload.
    const std::vector<Case> cases{
        {{"option0", 1, "42", "1001"},
         "https://graph.test/1001/picture?type=large",
         "https://graph.test/1001/picture?type=large",
         false},
        // An id with characters of its own is percent-encoded in the path.
        {{"option0", 1, "42", "a b/c"},
         "https://graph.test/a%20b%2Fc/picture?type=large",
         "https://graph.test/a%20b%2Fc/picture?type=large",
         false},
        {{"option1", 1, "42", ""},
         "https://pics.maker.test/orvanta/players-images/avatar/42.jpg",
         "documents:com.orvanta.images/avatar.jpg",
         true},
        {{"option1", 1, "4/2?x", ""},
         "https://pics.maker.test/orvanta/players-images/avatar/4%2F2%3Fx.jpg",
         "documents:com.orvanta.images/avatar.jpg",
         true},
        {{"option2", 3, "42", ""},
         "https://pics.maker.test/orvanta/players-images/characters/3.jpg",
         "https://pics.maker.test/orvanta/players-images/characters/3.jpg",
         false},
        {{"option2", 9, "42", ""},
         "https://pics.maker.test/orvanta/players-images/characters/1.jpg",
         "https://pics.maker.test/orvanta/players-images/characters/1.jpg",
         false},
        {{"option7", 3, "42", "1001"}, std::nullopt, std::nullopt, false},
        {{"", 3, "42", "1001"}, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice.choosenImage + " " + c.choice.playerFbId + " " + c.choice.playerSocialId);
        // The base goes in with a slash at its end, yet the expected addresses hold a single slash
        // after the host, so the join must not double it.
        const PanelPicture got = lobby::panelPictureFor(c.choice, std::string(kServer) + "/", graph);
        EXPECT_EQ(got.playerImgUrl, c.url);
        EXPECT_EQ(got.shown, c.shown);
        EXPECT_EQ(got.upload, c.upload);
    }
}

// [SECTION] Level and progress

platform::XmlDocument record(const std::string& xml) {
    // The text given here has to parse, since the document is dereferenced right after. EXPECT is
    // used because ASSERT returns without a value, which does not compile in a function that
    // returns one.
    auto parsed = platform::parseXml(xml);
    EXPECT_TRUE(parsed) << parsed.error;
    return *parsed.document;
}

// A level is worth 100 points: the whole hundreds are the level and the remainder is the progress,
// so 250 reads as level 2 and 50/100.
TEST(UserPanelLevel, PointsGiveTheLevelAndTheProgressWithinIt) {
    struct Case {
        std::string points;  // the element, or "" for none
        std::string level;
        std::string progress;
    };
    // Spaces around the number are accepted. A negative number, a fraction, letters, a nested
    // element or a number too large for 32 bits counts as zero points rather than as an error.
    const std::vector<Case> cases{{"<points>0</points>", "0", "0/100"},
                                  {"<points>99</points>", "0", "99/100"},
                                  {"<points>100</points>", "1", "0/100"},
                                  {"<points>250</points>", "2", "50/100"},
                                  {"", "0", "0/100"},
                                  {"<points>abc</points>", "0", "0/100"},
                                  {"<points> 250 </points>", "2", "50/100"},
                                  {"<points>-5</points>", "0", "0/100"},
                                  {"<points>2.5</points>", "0", "0/100"},
                                  {"<points>99999999999</points>", "0", "0/100"},
                                  {"<points><b>7</b></points>", "0", "0/100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // Each record also carries 12 gold, which shows that a missing or unusable points element
        // does not disturb the reading of its neighbour.
        const auto texts = lobby::levelTextsFrom(record("<result><gold>12</gold>" + c.points + "</result>"));
        EXPECT_EQ(texts.levelText, c.level);
        EXPECT_EQ(texts.progressText, c.progress);
        EXPECT_EQ(texts.gold, 12);
    }
    // Before any account record exists, the panel gets the same texts as for zero points.
    const auto none = lobby::levelTextsFrom(std::nullopt);
    EXPECT_EQ(none.levelText, "0");
    EXPECT_EQ(none.progressText, "0/100");
}

// [SECTION] Avatar upload

std::vector<std::uint8_t> jpegOf(int width, int height) {
    // One flat colour is enough, because the tests compare the picture's size and not its pixels.
    platform::BitmapData picture(width, height, false, 0xFF336699);
    return platform::encodeJpeg(picture, 90);
}

// Services with a fake HTTP client and no Home, so AvatarUpload can be driven alone. The tests
// write the avatar file, start an upload, advance the clock and then read the recorded requests.
struct UploadWorld {
    UploadWorld() {
        platform::TestServiceOptions options;
        // Set before the services are made, because the options are moved into them on the next
        // line.
        options.settings.webServer = std::string(kServer);
        services = platform::makeTestServices(std::move(options));
        // The match is by prefix because the real request adds "?player=" and an id to this
        // address, which an exact match would miss.
        services->fakeHttp().route(platform::HttpMethod::Post,
                                   std::string(kServer) + "/orvanta/players-images/avatar/upload.php",
                                   platform::FakeHttpClient::Response::text("<result><status>ok</status></result>"),
                                   platform::FakeHttpClient::Match::Prefix);
    }
    // Looks requests up by the address without its query, so an upload for any player is counted.
    std::vector<platform::FakeHttpClient::Recorded> uploads() const {
        return services->fakeHttp().requestsTo(std::string(kServer) + "/orvanta/players-images/avatar/upload.php");
    }
    std::unique_ptr<platform::TestServices> services;
};

TEST(UserPanelUpload, TheAvatarGoesUpOnceAsAJpegOfItsOwnSizeNamedByThePlayerWithTheSessionInTheHeader) {
    UploadWorld w;
    // The file has to be in place before start, which takes no picture argument and finds the
    // avatar in the documents store.
    ASSERT_TRUE(w.services->documents().write(lobby::kAvatarFile, jpegOf(120, 90)));
    lobby::AvatarUpload upload(*w.services);
    // The second, identical call must add nothing: one request is expected below, not two.
    upload.start("42", "session-7");
    upload.start("42", "session-7");
    // The picture is loaded and sent as the clock turns, so the requests are read only after this
    // step.
    w.services->advance(1);
    const auto sent = w.uploads();
    ASSERT_EQ(sent.size(), 1u);
    const platform::HttpRequest& r = sent[0].request;
    EXPECT_EQ(r.method, platform::HttpMethod::Post);
    EXPECT_EQ(r.fullUrl(), std::string(kServer) + "/orvanta/players-images/avatar/upload.php?player=42");
    EXPECT_EQ(r.contentType, "application/octet-stream");
    // The whole header list is compared, so an extra header fails the test as well as a missing
    // one.
    EXPECT_EQ(r.headers, (platform::HttpPairs{{"Authorization", "Bearer session-7"}}));
    // The session belongs in the header alone; in the address it could end up in logs and caches.
    EXPECT_EQ(r.fullUrl().find("session-7"), std::string::npos);
    long long width = 0, height = 0;
    std::string why;
    // Reads the size from the bytes that were sent, which proves that the body is a JPEG. The
    // sides differ, so swapped width and height would show.
    ASSERT_TRUE(platform::readJpegSize(r.body, width, height, why)) << why;
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 90);
    EXPECT_TRUE(upload.sent());
}

TEST(UserPanelUpload, NoFileOrAnUnreadableOneSendsNothing) {
    // The first round leaves the file out; the second writes bytes that are no JPEG. Both have to
    // end the same way, with no request and sent() still false.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        UploadWorld w;
        if (present) {
            const std::string junk = "not a picture at all";
            ASSERT_TRUE(
                w.services->documents().write(lobby::kAvatarFile, std::vector<std::uint8_t>(junk.begin(), junk.end())));
        }
        // Built anew in each round, together with its services, so neither the file nor the sent
        // state carries over.
        lobby::AvatarUpload upload(*w.services);
        upload.start("42", "session-7");
        w.services->advance(1);
        EXPECT_TRUE(w.uploads().empty());
        EXPECT_FALSE(upload.sent());
    }
}

TEST(UserPanelUpload, AnUploadThatIsGoneBeforeThePictureLoadsSendsNothing) {
    UploadWorld w;
    ASSERT_TRUE(w.services->documents().write(lobby::kAvatarFile, jpegOf(64, 64)));
    {
        // The inner block destroys the upload after start but before the clock turns. The load
        // that is still pending must then neither send nor touch the destroyed object.
        lobby::AvatarUpload upload(*w.services);
        upload.start("42", "session-7");
    }
    // Gives the pending load its chance to finish; without this step the test would pass for lack
    // of time.
    w.services->advance(1);
    EXPECT_TRUE(w.uploads().empty());
}

}  // namespace

// [SECTION] On Home

#include "LobbyFixture.h"
#include "shell/DialogIds.h"
#include "shell/PictureHolder.h"

namespace lobbytest {
namespace {

namespace ids = shell::dialog_ids;

gsv::Room tableRoom(int id, const std::vector<int>& taken, bool password = false) {
    // The qualified name reaches the fixture's builder and not this function: lookup in lobbytest
    // takes the namespace's own members before those of its unnamed namespace. This wrapper only
    // fills in the name, such as "Table 40".
    return lobbytest::tableRoom(id, "Table " + std::to_string(id), taken, password);
}

// Home on the recording client; the login carries `rooms`, as the zone's view sends the invited tables with it.
struct PanelHome {
    // The order matters: the app's fields are set, Home is added and given a moment to build, and
    // only then does the login arrive with the rooms. The test body therefore starts with Home
    // built and logged in.
    explicit PanelHome(std::vector<gsv::Room> rooms = {}, int lang = 1,
                       std::function<void(shell::orvanta_web9&)> before = {}) {
        f.app->lang = lang;
        f.app->playerFbId = "42";
        f.app->playerFbName = "Sami Haddad";
        // Runs after the defaults, so a test can override them, and before Home exists, because
        // Home takes the picture source, the account record and the invitation from the app.
        if (before) before(*f.app);
        f.app->addScreen("Home");
        f.advance(0.001);
        pushHomeLogin(*f.recording(), "42", std::move(rooms));
        f.advance(0.01);
    }
    // Paths are relative to the create_table_mc clip, for example "user.playerImg".
    platform::MovieClip* part(std::string_view path) { return lobby::Home::partOf(f.home()->create_table_mc, path); }
    std::string text(std::string_view path) {
        // A path that leads to no text field gives "?", so a comparison fails with a readable
        // value instead of dereferencing null.
        auto* field = dynamic_cast<platform::TextField*>(f.home()->create_table_mc->find(path));
        return field ? field->text() : "?";
    }
    // Both buttons must exist, take the mouse and be fully opaque. One missing, disabled or faded
    // button is enough for false, so a false result does not say which of them is inert.
    bool armed() {
        auto* create = part("user.btn_table_create");
        auto* play = part("user.btn_table_play");
        return create && play && create->mouseEnabled() && play->mouseEnabled() && create->alpha() == 1 &&
               play->alpha() == 1;
    }
    // The joins of tables, by room id (the lobby room is joined by name).
    std::vector<gsv::JoinRoomRequest> joins() {
        std::vector<gsv::JoinRoomRequest> out;
        // A request names its room by number or by text; keeping the numbered ones drops the lobby
        // join that would otherwise spoil the counts.
        for (const auto& j : f.recording()->sent<gsv::JoinRoomRequest>())
            if (std::holds_alternative<int>(j.room)) out.push_back(j);
        return out;
    }

    // The recording client keeps what the app sends and answers nothing by itself, so each server
    // reply in these tests is an explicit push.
    LobbyFixture f{LobbyFixture::Server::Recording};
};

TEST(UserPanelOnHome, ThePanelShowsTheNameThePictureOfTheSourceAndTheLevel) {
    struct Case {
        std::string source;
        std::string url;    // playerImgUrl after Home is built; "kept" the old one
        std::string shown;  // the holder's address; "" nothing loaded
    };
    // The fixture keeps the default web server, so the expected addresses are built from the same
    // default instead of a copied literal.
    const std::string web = platform::AppSettings{}.webServer;
    const std::vector<Case> cases{
        {"option0", "https://graph.test/1001/picture?type=large", "https://graph.test/1001/picture?type=large"},
        {"option1", web + "/orvanta/players-images/avatar/42.jpg", "documents:com.orvanta.images/avatar.jpg"},
        {"option2", web + "/orvanta/players-images/characters/3.jpg", web + "/orvanta/players-images/characters/3.jpg"},
        {"option9", "kept", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        PanelHome h({}, 1, [&](shell::orvanta_web9& a) {
            a.choosenImage = c.source;
            a.ChosenAvatar = 3;
            a.playerSocialId = "1001";
            // A marker for the old address: the unknown source option9 must leave it untouched,
            // while the three known sources overwrite it.
            a.playerImgUrl = "kept";
            // With 250 points and 7 gold the two readings stay distinguishable. The field at
            // user.gold shows the progress, 50/100, while the gold itself goes to the app's
            // userGold.
            a.nativeManager->wsXML = platform::parseXml("<r><points>250</points><gold>7</gold></r>").document;
        });
        EXPECT_EQ(h.f.app->playerImgUrl, c.url);
        auto* holder = dynamic_cast<shell::PictureHolder*>(h.part("user.playerImg"));
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->_imagePath, c.shown);
        EXPECT_EQ(h.text("user.userNameMc.nameTxt"), "Sami Haddad");
        EXPECT_EQ(h.text("user.level"), "2");
        EXPECT_EQ(h.text("user.gold"), "50/100");
        EXPECT_EQ(h.f.app->userLevel, 2);
        EXPECT_EQ(h.f.app->userGold, 7);
        // An upload object exists for the own avatar alone; the social and character pictures
        // leave it null.
        EXPECT_EQ(h.f.home()->avatarUpload() != nullptr, c.source == "option1");
    }
}

TEST(UserPanelOnHome, TheOwnAvatarGoesUpOncePerHome) {
    const std::string upload = platform::AppSettings{}.webServer + "/orvanta/players-images/avatar/upload.php";
    PanelHome h({}, 1, [](shell::orvanta_web9& a) {
        a.choosenImage = "option1";
        a.gsv_class->sessionToken = "s-42";
        platform::BitmapData picture(80, 60, false, 0xFF884422);
        // An ASSERT is allowed here because the lambda returns void. It leaves only the lambda, so
        // the test goes on even when the write fails.
        ASSERT_TRUE(a.services().documents().write(lobby::kAvatarFile, platform::encodeJpeg(picture, 90)));
    });
    // Far longer than a single load needs, so a repeated upload would have time to appear in the
    // count.
    h.f.advance(2);
    const auto sent = h.f.harness.http().requestsTo(upload);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request.fullUrl(), upload + "?player=42");
    EXPECT_EQ(sent[0].request.headers, (platform::HttpPairs{{"Authorization", "Bearer s-42"}}));
    auto* holder = dynamic_cast<shell::PictureHolder*>(h.part("user.playerImg"));
    ASSERT_NE(holder, nullptr);
    // The panel still shows the local file while the same picture is uploaded.
    EXPECT_TRUE(holder->image_loaded_finally);
}

// [SECTION] A pushed invitation

TEST(PushInvitation, AnOpenTableIsJoinedAtItsFirstFreeSeatWithTheButtonsInert) {
    // Seat 1 is taken, so the first free one is position2. Positions count from 1 and chairs from
    // 0, which is why myChair is 1 for the same seat.
    PanelHome h({tableRoom(40, {1})}, 1, [](shell::orvanta_web9& a) {
        a.comeFromInvitation = true;
        a.invitedTableID = 40;
    });
    // Just past the one second that the invitation waits after the lobby room is joined.
    h.f.advance(1.05);
    ASSERT_EQ(h.joins().size(), 1u);
    EXPECT_EQ(h.joins()[0].room, (std::variant<int, std::string>(40)));
    EXPECT_EQ(h.f.gsv().player_position, "position2");
    EXPECT_EQ(h.f.gsv().myChair, 1);
    // The flag is used up once the invitation is handled, so the same invitation is not followed a
    // second time.
    EXPECT_FALSE(h.f.app->comeFromInvitation);
    // The join is still unanswered here, and the buttons stay inert so that the player cannot
    // start another table meanwhile.
    EXPECT_FALSE(h.armed());
    // A refused join arms them.
    h.f.recording()->push(gsv::RoomJoinError{gsv::GsvError{22, "refused"}});
    h.f.advance(0.01);
    EXPECT_TRUE(h.armed());
}

TEST(PushInvitation, APasswordTableAsksForItAndAGoneTableSaysSoAndArmsTheButtons) {
    {
        // A table with a password is not joined directly: the dialog opens first, and the join
        // goes out only after it is confirmed, carrying the typed text.
        PanelHome h({tableRoom(40, {}, true)}, 1, [](shell::orvanta_web9& a) {
            a.comeFromInvitation = true;
            a.invitedTableID = 40;
        });
        h.f.advance(1.05);
        EXPECT_TRUE(h.joins().empty());
        ASSERT_NE(h.f.harness.dialogs().open(ids::kTablePassword), nullptr);
        // Presses the button with index 1 and hands over "pw" as the typed text, which must arrive
        // unchanged in the join.
        ASSERT_TRUE(h.f.harness.dialogs().press(ids::kTablePassword, 1, "pw"));
        h.f.advance(0.01);
        ASSERT_EQ(h.joins().size(), 1u);
        EXPECT_EQ(h.joins()[0].password, "pw");
    }
    for (const int lang : {1, 2}) {
        SCOPED_TRACE(lang);
        // The login lists table 41 while the invitation names 40, which is how a table that has
        // closed since the invitation looks to the app.
        PanelHome h({tableRoom(41, {})}, lang, [](shell::orvanta_web9& a) {
            a.comeFromInvitation = true;
            a.invitedTableID = 40;
        });
        // Half a second is short of the wait, so neither the notice nor the buttons may be decided
        // yet; the next 0.55 s carries the clock past it.
        h.f.advance(0.5);
        EXPECT_FALSE(h.armed()) << "inert until the lobby room has been joined for 1 s";
        h.f.advance(0.55);
        const auto* notice = h.f.harness.dialogs().last(ids::kNotice);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->title, lang == 1 ? "Message" : "تنبيه");
        EXPECT_EQ(notice->message, lang == 1 ? "Table session ended" : "لقد انتهت اللعبة ولايمكنك الانضمام اليها");
        EXPECT_TRUE(h.joins().empty());
        // With no join to wait for, the buttons must be armed at once, or the player would be
        // stuck on Home.
        EXPECT_TRUE(h.armed());
    }
}

TEST(PushInvitation, WithoutOneTheButtonsAreArmedAndNothingIsJoined) {
    // The list holds an open table but the invitation flag is not set, so the table's presence
    // alone must not cause a join.
    PanelHome h({tableRoom(40, {})});
    h.f.advance(1.05);
    EXPECT_TRUE(h.armed());
    EXPECT_TRUE(h.joins().empty());
}

}  // namespace
}  // namespace lobbytest

// [SECTION] The server's picture check

#include "platform/AppSettings.h"
#include "platform/gsv/TransportClient.h"
#include "platform/gsv/WebSocketTransport.h"
#include "platform/net/HostAllowList.h"
#include "platform/net/Url.h"
#include "server/core/PicturePolicy.h"
#include "support/ServerProcess.h"

namespace {

TEST(UserPanelPicturePolicy, TheServerKeepsEveryAddressHomeMakesForItsOwnAccountOnly) {
    const std::string web = "http://127.0.0.1:41234";
    const std::string graph = "http://127.0.0.1:41234/graph";
    // The policy gets the same two bases that the app uses below, since an address is kept only if
    // both sides build it alike.
    const server::core::PicturePolicy policy({web, graph});
    server::accounts::Account account;
    account.id = "42";
    // The space makes both sides encode the id: the address holds 1001%20x, and the policy has to
    // arrive at the same text.
    account.socialId = "1001 x";
    const auto social = [&](std::string_view id) { return platform::socialPictureAddress(graph, id); };
    std::vector<lobby::PictureChoice> choices{{"option0", 1, "42", "1001 x"}, {"option1", 1, "42", ""}};
    // The characters from 1 to 4 are each tried, since they are open to any account, unlike the
    // avatar and the social picture.
    for (int c = 1; c <= 4; ++c) choices.push_back({"option2", c, "42", ""});
    for (const auto& choice : choices) {
        const auto url = lobby::panelPictureFor(choice, web, social).playerImgUrl;
        ASSERT_TRUE(url) << choice.choosenImage;
        // An accepted address comes back unchanged. A refused one is replaced by the address of
        // character 1, as the two checks below expect.
        EXPECT_EQ(policy.check(*url, account), *url) << *url;
    }
    // Another account's avatar or social picture is not this one's to show.
    const auto other = lobby::panelPictureFor({"option1", 1, "43", ""}, web, social).playerImgUrl;
    EXPECT_EQ(policy.check(*other, account), policy.characterAddress(1));
    const auto otherFace = lobby::panelPictureFor({"option0", 1, "42", "1002"}, web, social).playerImgUrl;
    EXPECT_EQ(policy.check(*otherFace, account), policy.characterAddress(1));
}

// Out of the box the app and the server agree on the social picture: the address the app makes for its player is
// one it may load and one the server lets the player show.
TEST(UserPanelPicturePolicy, TheDefaultSocialPictureHostMakesAddressesTheDefaultServerKeeps) {
    // Neither side is configured here, so the test fails as soon as one default changes without
    // the other.
    const platform::AppSettings settings;
    const server::core::PicturePolicy policy{server::core::PictureBases{}};
    server::accounts::Account account;
    account.id = "42";
    account.socialId = "1001";
    const std::string address = platform::socialPictureAddress(settings.socialPictureHost, account.socialId);
    const auto url = platform::parseWebUrl(address);
    ASSERT_TRUE(url) << address;
    // The host is tried alone and then within the app's full list, so the address must pass on the
    // strength of the social host and also in the set of all picture hosts.
    EXPECT_TRUE(platform::HostAllowList({settings.socialPictureHost}).allows(*url)) << address;
    EXPECT_TRUE(platform::HostAllowList(settings.allPictureHosts()).allows(*url)) << address;
    EXPECT_EQ(policy.check(address, account), address);
}

// The binary as scripts/run starts it (automatic ports): a table keeps the character address the app makes from
// the web server it was pointed at, not the fallback.
TEST(UserPanelPicturePolicy, WithAutomaticPortsTheBinaryChecksPicturesAgainstItsOwnWebAddress) {
    namespace gsv = platform::gsv;
    // A real server process on ports it picks itself, so its own web address is known only after
    // it has started.
    support::ServerProcess server("orvanta-pictures");
    ASSERT_TRUE(server.start()) << server.log();
    const auto log = [&] { return server.log(); };

    // A real clock is needed because the server is a separate process and answers in its own time.
    platform::Loop loop{platform::Loop::Clock::Real};
    // Runs the loop's due work until the condition holds or the wall-clock limit is reached, so a
    // missing answer fails the test instead of hanging it.
    const auto turnUntil = [&](const std::function<bool()>& done) {
        return support::turnUntilWall(done, [&] { loop.runDue(); });
    };
    const std::string web = "http://127.0.0.1:" + std::to_string(server.httpPort());
    const std::string token = server.token("dev1");

    // The picture is the character address followed by "&dev1", and the table must give back the
    // whole text with that ending intact.
    const std::string picture = *lobby::panelPictureFor({"option2", 3, "dev1", ""}, web, {}).playerImgUrl + "&dev1";
    gsv::TransportClient client(loop, std::make_unique<gsv::WebSocketTransport>(loop));
    bool logged = false;
    std::optional<std::string> shown;
    // Declared after the client and the variables that the handlers capture, so it is destroyed
    // before them.
    platform::Connections c;
    // Each step is started by the answer to the one before: connecting leads to the login, and the
    // created room leads to AdminJoin.
    c += client.events().connection.connect([&](const gsv::ConnectionResult& r) {
        if (r.success) client.login("dev1", token, "myOrvantaDemo");
    });
    c += client.events().login.connect([&](const gsv::LoginOk&) { logged = true; });
    c += client.events().extensionResponse.connect([&](const gsv::ExtensionResponse& r) {
        if (r.command != "RoomCreated") return;
        gsv::GsvObject join;
        join.putText("ch1", "position1").putInt("AI", 0).putInt("idle", 10).putText("1lvl", "1");
        // The picture travels under the key "1i", and the room variable of the same name is what
        // the handler below reads back.
        join.putText("1nm", "dev1").putText("TN", "Table dev1").putText("1i", picture);
        client.sendExtensionRequest("AdminJoin", join);
    });
    c += client.events().roomVariablesUpdate.connect([&](const gsv::RoomVariablesUpdate& u) {
        if (auto v = u.room.variables.getText("1i")) shown = v;
    });
    // Called after the handlers are attached, so no early event is missed.
    client.connect("127.0.0.1", server.wsPort());
    ASSERT_TRUE(turnUntil([&] { return logged; })) << log();
    gsv::RoomSettings settings;
    settings.name = "dev1-table";
    settings.maxUsers = 4;
    settings.isGame = true;
    settings.maxVariables = 200;
    settings.extension = gsv::RoomExtension{std::string(connection::Start_gsv::EXTENSION_ID),
                                            std::string(connection::Start_gsv::EXTENSIONS_CLASS)};
    // Sent only after the login has been confirmed. The answer to it, RoomCreated, triggers the
    // join.
    client.createRoom(settings);
    // Waits for this exact address: if the server had put the fallback in its place, the condition
    // would stay false and the last value seen would be printed.
    ASSERT_TRUE(turnUntil([&] { return shown && *shown == picture; })) << shown.value_or("none") << "\n" << log();
}

}  // namespace

// [SECTION] Against the real web services

#include "platform/net/CurlHttpClient.h"
#include "tests/server/web/WebFixture.h"

namespace {

namespace fs = std::filesystem;

// Joins the app's services, using the real HTTP client, to the web services that the base fixture
// runs, so an upload crosses a real connection and is stored on disk.
class RealAvatarUpload : public webtest::WebFixture {
protected:
    void SetUp() override {
        // The base goes first because the app's web address needs the port that it sets.
        WebFixture::SetUp();
        platform::TestServiceOptions options;
        options.settings.webServer = "http://127.0.0.1:" + std::to_string(port);
        // Replaces the fake client. The client is built on the loop it is given, which is why
        // advancing the app also drives its transfers.
        options.http = [](platform::Loop& loop) -> std::unique_ptr<platform::HttpClient> {
            return std::make_unique<platform::CurlHttpClient>(loop);
        };
        app = platform::makeTestServices(std::move(options));
    }
    void TearDown() override {
        // The app goes before the web services, so its client is gone by the time they stop.
        app.reset();
        WebFixture::TearDown();
    }
    bool turnUntil(const std::function<bool()>& done) {
        // Each turn pumps the real HTTP client once; the services answer from their own thread.
        return support::turnUntilWall(done, [&] { app->advance(0.001); });
    }
    std::int64_t activatedAccount(const std::string& mail) {
        // Creation and activation run in one call on the server's side, so the test never sees an
        // account that is not yet active.
        return onServer([&] {
            const auto id = accounts->createAccount(mail, "Sami Haddad", "$argon2id$x", now);
            accounts->activate(id);
            return id;
        });
    }
    std::unique_ptr<platform::TestServices> app;
};

TEST_F(RealAvatarUpload, TheUploadIsServedAtTheAddressOthersLoadAndNeedsTheAccountsOwnSession) {
    const std::int64_t id = activatedAccount("sami@players.test");
    const std::string account = std::to_string(id);
    ASSERT_TRUE(app->documents().write(lobby::kAvatarFile, jpegOf(120, 90)));

    // Without a session nothing is stored.
    lobby::AvatarUpload refused(*app);
    refused.start(account, "");
    // A refused upload still reports sent(): it tells that the request went out, not that it was
    // stored. The check on disk therefore waits until no request is in flight.
    ASSERT_TRUE(turnUntil([&] { return refused.sent() && app->http().inFlight() == 0; }));
    EXPECT_FALSE(fs::exists(data / "players-images" / "avatar" / (account + ".jpg")));

    lobby::AvatarUpload upload(*app);
    // The session is issued for the very account named in the upload, as the service requires.
    upload.start(account, tokens.issue(account, now));
    const fs::path stored = data / "players-images" / "avatar" / (account + ".jpg");
    // Both conditions matter: the file shows that the picture was stored, and the empty queue
    // shows that the answer has come back too.
    ASSERT_TRUE(turnUntil([&] { return fs::exists(stored) && app->http().inFlight() == 0; }));

    // Builds the address exactly as another player's app would. The maker of social addresses is
    // left empty because this source takes its address from the web server.
    const auto address =
        lobby::panelPictureFor({"option1", 1, account, ""}, app->settings().webServer, {}).playerImgUrl;
    ASSERT_TRUE(address);
    std::shared_ptr<platform::BitmapData> seen;
    // The load is tied to this owner's token, so the owner has to live until the picture has
    // arrived.
    platform::Lifetime owner;
    app->peerPictures().load(*address, owner.token(),
                             {.progress = {}, .complete = [&](auto picture) { seen = picture; }, .error = {}});
    ASSERT_TRUE(turnUntil([&] { return seen != nullptr; }));
    // The size survives the whole way from local file through upload and storage to download,
    // again with unequal sides.
    EXPECT_EQ(seen->width(), 120);
    EXPECT_EQ(seen->height(), 90);
}

}  // namespace
