// The invitations list: the request to the invitations service and the reading of its replies (any root, odd and
// missing elements, replies that are no XML, more rows than are drawn), and the clipping of the rows' texts.
//
// Index:
//   [SECTION] Request
//   [SECTION] Replies

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lobby/HomeInvitations.h"

namespace {

using lobby::Invitation;

// [SECTION] Request

TEST(InvitationsRequest, AGetWithTheIdInTheQueryAndTheSessionInTheHeaderOnly) {
    // The id holds a space and an ampersand on purpose: they must arrive as %20 and %26, since a
    // bare ampersand would end the id and begin a second parameter. The trailing slash of the base
    // must not be doubled before the path.
    const auto r = lobby::invitationsRequest("https://ws.maker.test/", "4 2&x", "s-9");
    EXPECT_EQ(r.method, platform::HttpMethod::Get);
    EXPECT_EQ(r.fullUrl(), "https://ws.maker.test/orvanta/webservice/get_invitations.php?id=4%202%26x");
    // Comparing the whole list also rules out extra headers.
    EXPECT_EQ(r.headers, (platform::HttpPairs{{"Authorization", "Bearer s-9"}}));
    // With an empty session the header is left out altogether, not sent as "Bearer " with nothing
    // behind it.
    EXPECT_TRUE(lobby::invitationsRequest("https://ws.maker.test", "42", "").headers.empty());
}

// [SECTION] Replies

std::string row(const std::string& table, const std::string& name = "Mona", const std::string& fid = "77") {
    // The table id is text so that cases can pass what is no number. Values go in unescaped, so a
    // caller who wants markup in a name has to write it as entities.
    return "<invitation><table_id>" + table + "</table_id><username>" + name +
           "</username><date>2026-12-27 04:00</date><fid>" + fid + "</fid></invitation>";
}

// Two levels of failure are told apart: a bad table id drops just its own row, while a body that
// cannot be read as XML refuses the whole reply.
TEST(InvitationsReply, RowsComeInDocumentOrderFromAnyRootAndOnlyWithAWholeTableId) {
    struct Case {
        std::string name;
        std::string body;
        std::optional<std::vector<int>> tables;  // none: the reply is refused
    };
    // An empty vector means an accepted reply without rows, which differs from nullopt. The case
    // of odd ids has six rows: no id, "", "x", "4.5", 99999999999 (above the 2147483647 an int can
    // hold) and " 8 ". Only the last one survives, its spaces ignored, so the result is {8}.
    const std::vector<Case> cases{
        {"none", "<invitations/>", std::vector<int>{}},
        {"three", "<invitations>" + row("3") + row("1") + row("2") + "</invitations>", std::vector<int>{3, 1, 2}},
        {"any root", "<whatever>" + row("5") + "</whatever>", std::vector<int>{5}},
        {"other elements skipped", "<r><note>x</note>" + row("5") + "<invitationx/></r>", std::vector<int>{5}},
        {"table id missing, empty, odd",
         "<r><invitation><username>A</username></invitation>" + row("") + row("x") + row("4.5") + row("99999999999") +
             row(" 8 ") + "</r>",
         std::vector<int>{8}},
        {"nested invitations are not rows", "<r><list>" + row("5") + "</list></r>", std::vector<int>{}},
        {"not XML", "<invitations><invitation>", std::nullopt},
        {"empty", "", std::nullopt},
        {"html", "<!DOCTYPE html><p>Server error", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto got = lobby::readInvitations(c.body, error);
        // This assertion has to come first: once both sides agree, got and c.tables are either
        // both set or both empty, so the dereference of c.tables further down is valid.
        ASSERT_EQ(got.has_value(), c.tables.has_value()) << error;
        if (!got) {
            // A refusal must come with a reason in `error`.
            EXPECT_FALSE(error.empty());
            continue;
        }
        std::vector<int> tables;
        for (const Invitation& i : *got) tables.push_back(i.tableId);
        EXPECT_EQ(tables, *c.tables);
    }
}

TEST(InvitationsReply, TheFieldsAreKeptAsTextAndMissingOnesAreEmpty) {
    std::string error;
    // The first row lacks its date and fid and has its name's tags written as entities; the second
    // is complete, so one reply covers both.
    const auto got = lobby::readInvitations(
        "<r><invitation><table_id>9</table_id><username>&lt;b&gt;Sami&lt;/b&gt;</username></invitation>" + row("4") +
            "</r>",
        error);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 2u);
    // The entities are decoded once and the tags stay as characters of the name. The missing date
    // and fid are empty strings and do not cost the row its place.
    EXPECT_EQ((*got)[0], (Invitation{9, "<b>Sami</b>", "", ""}));
    EXPECT_EQ((*got)[1], (Invitation{4, "Mona", "2026-12-27 04:00", "77"}));
}

TEST(InvitationsReply, AtMostAHundredRowsAreKept) {
    std::string body = "<r>";
    // Ids 0 to 129 are sent. With a limit of 100 the kept rows are 0 to 99, so a last id of 99
    // proves that the surplus is cut from the end.
    for (int i = 0; i < 130; ++i) body += row(std::to_string(i));
    std::string error;
    const auto got = lobby::readInvitations(body + "</r>", error);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), lobby::kMaxInvitationRows);
    EXPECT_EQ(got->back().tableId, 99);
}

TEST(InvitationsText, LongTextIsClippedOnCharacterBoundaries) {
    // Text within the limit comes back unchanged.
    EXPECT_EQ(lobby::clippedText("Sami", 40), "Sami");
    EXPECT_EQ(lobby::clippedText(std::string(100, 'a'), 40), std::string(40, 'a'));
    // Two-byte Arabic letters count as one character each.
    const std::string alef = "\xD8\xA7";
    std::string arabic;
    for (int i = 0; i < 50; ++i) arabic += alef;
    // Forty letters of two bytes each make 80 bytes. A limit counted in bytes would have left 20
    // letters, and an odd one could have split a letter in two.
    EXPECT_EQ(lobby::clippedText(arabic, 40).size(), 80u);
    // A broken sequence ends the text.
    EXPECT_EQ(lobby::clippedText("ab\xD8", 40), "ab");
    // 0xFF cannot occur in UTF-8. The valid "zz" behind it is lost too: reading stops at the
    // broken byte and does not skip over it.
    EXPECT_EQ(lobby::clippedText("ab\xFFzz", 40), "ab");
}

}  // namespace

// [SECTION] On Home, with canned replies

#include "LobbyFixture.h"
#include "lobby/HomeDecors.h"
#include "lobby/HomeSocialArt.h"
#include "platform/net/FakeHttpClient.h"
#include "shell/DialogIds.h"
#include "shell/PictureHolder.h"

namespace lobbytest {
namespace {

namespace ids = shell::dialog_ids;
using Response = platform::FakeHttpClient::Response;

// Taken from the default settings so that the routes below follow the address found there.
const std::string kWeb = platform::AppSettings{}.webServer;
const std::string kInvitations = kWeb + std::string(lobby::kInvitationsPath);
// The fixture sets no route for this address, so pictures asked from it fail; the test of the
// reload icon depends on that.
const std::string kGraph = "http://127.0.0.1:8080/graph";

// The hour comes from the last digit of the table id, which makes neighbouring rows differ: table
// 40 gives 00:00 and table 41 gives 01:00. The name goes in unescaped.
std::string rowXml(int table, const std::string& name, const std::string& fid = "77") {
    return "<invitation><table_id>" + std::to_string(table) + "</table_id><username>" + name +
           "</username><date>2026-12-27 0" + std::to_string(table % 10) + ":00</date><fid>" + fid +
           "</fid></invitation>";
}

gsv::Room tableRoom(int id, const std::vector<int>& taken, bool password = false) {
    // The qualification is needed: this function hides the fixture's one of the same name, and an
    // unqualified call would find only this one, which takes no name.
    return lobbytest::tableRoom(id, "Table " + std::to_string(id), taken, password);
}

// Home on the recording client with the invitations service answering `reply`; the login carries `rooms`, as the
// zone's view sends the invited tables with it.
struct InvitationsHome {
    // The route, language, player id and session are set before Home is added and the login
    // pushed, because the first request goes out during construction and has to carry them. Each
    // test therefore starts with one request already counted.
    explicit InvitationsHome(const std::string& reply, std::vector<gsv::Room> rooms = {}, int lang = 1) {
        f.harness.social().setPictureHost(kGraph);
        answer(reply);
        f.app->lang = lang;
        f.app->playerFbId = "42";
        f.app->gsv_class->sessionToken = "s-42";
        f.app->addScreen("Home");
        f.advance(0.001);
        pushHomeLogin(*f.recording(), "42", std::move(rooms));
        f.advance(0.05);
    }
    void answer(const std::string& reply) {
        // The match is by prefix because the request carries "?id=42" behind the path. Calling
        // this again makes later requests receive the new reply.
        f.harness.http().route(platform::HttpMethod::Get, kInvitations, Response::text(reply),
                               platform::FakeHttpClient::Match::Prefix);
    }
    // For replies that need a delay, an error status or a failed connection.
    void answer(Response response) {
        f.harness.http().route(platform::HttpMethod::Get, kInvitations, std::move(response),
                               platform::FakeHttpClient::Match::Prefix);
    }
    std::size_t requests() { return f.harness.http().requestsTo(kInvitations).size(); }
    platform::MovieClip* badge() { return lobby::Home::partOf(f.home()->homeBarMc, "chalengeBtn.notifyMc"); }
    // Gives the text even while the badge is hidden, so visibility has to be checked separately. A
    // missing badge or field gives "?", which fails the comparison instead of crashing the test.
    std::string badgeText() {
        auto* text = badge() ? dynamic_cast<platform::TextField*>(badge()->find("txt")) : nullptr;
        return text ? text->text() : "?";
    }
    static std::string textOf(platform::MovieClip& row, std::string_view name) {
        auto* text = dynamic_cast<platform::TextField*>(row.find(name));
        return text ? text->text() : "?";
    }
    // A reference to Home's own list, pairs of the row's clip and its table id. A test that wants
    // to compare before and after a reply must take a copy.
    const auto& rows() { return f.home()->challengeRows(); }
    // The assertion inside leaves only this helper, not the calling test. The click is dispatched
    // straight to the part, so its place on the screen is not tested here.
    void accept(std::size_t i) {
        auto* yes = dynamic_cast<platform::MovieClip*>(rows().at(i).first->find("yesMc"));
        ASSERT_NE(yes, nullptr);
        yes->dispatchEvent(platform::events::click);
        f.advance(0.01);
    }
    // The joins of tables, by room id (the lobby room is joined by name).
    std::vector<gsv::JoinRoomRequest> joins() {
        // The room of a request is a variant; an int in it marks a table.
        std::vector<gsv::JoinRoomRequest> out;
        for (const auto& j : f.recording()->sent<gsv::JoinRoomRequest>())
            if (std::holds_alternative<int>(j.room)) out.push_back(j);
        return out;
    }

    // In recording mode there is no zone: nothing answers by itself, and what the app sends to the
    // game server is kept for joins() to read.
    LobbyFixture f{LobbyFixture::Server::Recording};
};

TEST(InvitationsOnHome, NoInvitationGivesAnEmptyListAndABadgeShowingZero) {
    InvitationsHome h("<invitations/>");
    // Asserted, not just expected, because the next line indexes the first request.
    ASSERT_EQ(h.requests(), 1u);
    const platform::HttpRequest sent = h.f.harness.http().requestsTo(kInvitations)[0].request;
    EXPECT_EQ(sent.fullUrl(), kInvitations + "?id=42");
    EXPECT_EQ(sent.headers, (platform::HttpPairs{{"Authorization", "Bearer s-42"}}));
    EXPECT_TRUE(h.rows().empty());
    ASSERT_NE(h.badge(), nullptr);
    // Zero is shown as a number. The badge is hidden by opening or closing the list, not by an
    // empty reply.
    EXPECT_TRUE(h.badge()->visible());
    EXPECT_EQ(h.badgeText(), "0");
    EXPECT_EQ(h.f.app->challengesConuter, 0);
}

TEST(InvitationsOnHome, ThreeInvitationsGiveThreeRowsTenApartFromTheTop) {
    InvitationsHome h("<r>" + rowXml(40, "Mona") + rowXml(41, "&lt;i&gt;Lina&lt;/i&gt;") +
                      rowXml(42, std::string(90, 'x')) + "</r>");
    ASSERT_EQ(h.rows().size(), 3u);
    // The expected position is summed from the real heights: the first row lies at 0, the second
    // at the first one's height plus the gap, and so on. A gap above the first row would fail too.
    double expectedY = 0;
    for (const auto& [row, table] : h.rows()) {
        EXPECT_DOUBLE_EQ(row->y(), expectedY);
        expectedY += row->height() + lobby::kInvitationRowGap;
    }
    EXPECT_EQ(h.rows()[0].second, 40);
    EXPECT_EQ(InvitationsHome::textOf(*h.rows()[0].first, "msg"),
              std::string(lobby::kLeftToRightMark) + "Mona Invited you to a game.");
    // The tags are shown as plain characters, so a player's name cannot format the message.
    EXPECT_EQ(InvitationsHome::textOf(*h.rows()[1].first, "msg"),
              std::string(lobby::kLeftToRightMark) + "<i>Lina</i> Invited you to a game.");
    // The 90 letters are clipped before the sentence is put together, so its ending is still there
    // behind a long name.
    EXPECT_EQ(InvitationsHome::textOf(*h.rows()[2].first, "msg"), std::string(lobby::kLeftToRightMark) +
                                                                      std::string(lobby::kInvitationNameChars, 'x') +
                                                                      " Invited you to a game.");
    // Table 40 ends in 0, hence the hour 00.
    EXPECT_EQ(InvitationsHome::textOf(*h.rows()[0].first, "msgTime"), "2026-12-27 00:00");
    EXPECT_EQ(h.badgeText(), "3");
    EXPECT_EQ(h.f.app->challengesConuter, 3);
    // The rows are laid out at a fixed design width and scaled as a group to the width of the
    // table list; a list half as wide as the design would give 0.5.
    EXPECT_DOUBLE_EQ(h.f.home()->challengesItemsMc->scaleX(),
                     h.f.home()->tablesBack()->width() / lobby::kInvitationDesignWidth);
}

TEST(InvitationsOnHome, OpeningClearsTheBadgeAndTheCounterAndTheReplyShowsTheCountAgain) {
    InvitationsHome h("<r>" + rowXml(40, "Mona") + "</r>");
    auto* button = lobby::Home::partOf(h.f.home()->homeBarMc, "chalengeBtn");
    ASSERT_NE(button, nullptr);
    // The half second of delay opens a gap between request and reply in which the cleared state
    // can be observed.
    h.answer(Response::text("<r>" + rowXml(40, "Mona") + rowXml(41, "Lina") + "</r>").after(0.5));
    // The same call opens and closes the list; this first one opens it and sends the second
    // request.
    h.f.home()->challengeShow();
    EXPECT_EQ(h.requests(), 2u);
    // Cleared at once, without waiting for the reply.
    EXPECT_EQ(h.f.app->challengesConuter, 0);
    EXPECT_FALSE(h.badge()->visible());
    EXPECT_TRUE(h.f.home()->challengesItemsC->visible());
    EXPECT_FALSE(h.f.home()->tablesContainerMc->visible());
    EXPECT_EQ(button->currentFrame(), 2);
    // Longer than the delay of 0.5, so the reply has now arrived. The count is that of the new
    // reply, 2, not the 1 known before.
    h.f.advance(0.6);
    EXPECT_TRUE(h.badge()->visible());
    EXPECT_EQ(h.badgeText(), "2");
    EXPECT_EQ(h.rows().size(), 2u);
    // Closing shows the tables again and hides the badge; no request goes.
    h.f.home()->challengeShow();
    EXPECT_EQ(h.requests(), 2u);
    EXPECT_FALSE(h.f.home()->challengesItemsC->visible());
    EXPECT_TRUE(h.f.home()->tablesContainerMc->visible());
    EXPECT_EQ(button->currentFrame(), 1);
    EXPECT_FALSE(h.badge()->visible());
}

TEST(InvitationsOnHome, MalformedOrFailedRepliesChangeNothing) {
    // One case for each stage that can fail: the reading of the body, the HTTP status and the
    // connection.
    const std::vector<std::pair<std::string, Response>> replies{
        {"not XML", Response::text("<r><invitation>")},
        {"an error status", Response::text("<error/>", 500)},
        {"no connection", Response::fail(platform::HttpFailureKind::Transport)},
    };
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        InvitationsHome h("<r>" + rowXml(40, "Mona") + rowXml(41, "Lina") + "</r>");
        // A copy, since rows() returns a reference that would follow any change. Comparing it
        // later also compares the row pointers, so rows rebuilt with equal content would fail as
        // well.
        const auto before = h.rows();
        h.answer(reply);
        h.f.home()->getChallengesData();
        h.f.advance(0.1);
        // Proves that the bad reply was really fetched; without this, unchanged rows would say
        // nothing.
        EXPECT_EQ(h.requests(), 2u);
        EXPECT_EQ(h.rows(), before);
        EXPECT_EQ(h.badgeText(), "2");
        EXPECT_EQ(h.f.app->challengesConuter, 2);
    }
}

TEST(InvitationsOnHome, AFailedPictureShowsTheReloadIconWhoseTapLoadsTheSameAddress) {
    // Built from the picture host and the row's fid, 77 by default in rowXml.
    const std::string picture = kGraph + "/77/picture?type=large";
    InvitationsHome h("<r>" + rowXml(40, "Mona") + "</r>");
    ASSERT_EQ(h.rows().size(), 1u);
    h.f.advance(0.1);
    auto* holder = dynamic_cast<shell::PictureHolder*>(h.rows()[0].first->find("fbImage"));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->_imagePath, picture);
    auto* reload = dynamic_cast<platform::MovieClip*>(holder->find("icon_reload"));
    ASSERT_NE(reload, nullptr);
    EXPECT_TRUE(reload->visible()) << "no route answers the picture: it fails";
    // Exactly one attempt so far: a failed picture is not asked for again until the icon is
    // tapped.
    const auto tried = h.f.harness.http().requestsTo(picture).size();
    EXPECT_EQ(tried, 1u);
    reload->dispatchEvent(platform::events::click);
    h.f.advance(0.1);
    EXPECT_EQ(h.f.harness.http().requestsTo(picture).size(), tried + 1);
    // The row's text and its accept work as before.
    EXPECT_EQ(InvitationsHome::textOf(*h.rows()[0].first, "msg"),
              std::string(lobby::kLeftToRightMark) + "Mona Invited you to a game.");
}

TEST(InvitationsOnHome, AnotherPlayersPictureComesOnlyFromTheConfiguredHosts) {
    InvitationsHome h("<r>" + rowXml(40, "Mona") + "</r>");
    // Changed after Home is open, and the list is then fetched again, so its rows are read while
    // this unlisted host is set.
    h.f.harness.social().setPictureHost("http://evil.test");
    h.f.home()->getChallengesData();
    h.f.advance(0.1);
    EXPECT_TRUE(h.f.harness.http().requestsTo("http://evil.test").empty());
}

TEST(InvitationsOnHome, AcceptingJoinsAsksForThePasswordOrReportsTheTableGone) {
    struct Case {
        std::string name;
        gsv::Room room;
        int lang;
        int slot;            // 0: no join
        bool password;       // the password dialog opens
        std::string notice;  // "" none
    };
    // The invitation is for table 40 in each case. "Gone" lists table 43 instead, so 40 is not
    // found. In "open" position 1 is taken, which makes 2 the first free slot; in "full" all four
    // are held.
    const std::vector<Case> cases{
        {"open", tableRoom(40, {1}), 1, 2, false, ""},
        {"locked", tableRoom(40, {}, true), 1, 0, true, ""},
        {"gone", tableRoom(43, {}), 1, 0, false, "Table session ended"},
        {"gone, Arabic", tableRoom(43, {}), 2, 0, false, "لقد انتهت اللعبة ولايمكنك الانضمام اليها"},
        {"full", tableRoom(40, {1, 2, 3, 4}), 1, 0, false, "The table is full!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvitationsHome h("<r>" + rowXml(40, "Mona") + "</r>", {c.room}, c.lang);
        const auto soundsBefore = h.f.harness.sounds().played().size();
        h.accept(0);
        EXPECT_EQ(h.f.harness.sounds().played().size(), soundsBefore) << "no click sound";
        EXPECT_EQ(h.rows().size(), 1u) << "the row stays";
        // open() gives null when that dialog is not up.
        EXPECT_EQ(h.f.harness.dialogs().open(ids::kTablePassword) != nullptr, c.password);
        const auto* notice = h.f.harness.dialogs().last(ids::kNotice);
        EXPECT_EQ(notice ? notice->message : "", c.notice);
        // For the locked table this is still 0: the join has to wait for the password.
        EXPECT_EQ(h.joins().size(), c.slot ? 1u : 0u);
        if (c.slot) {
            EXPECT_EQ(h.f.gsv().player_position, "position" + std::to_string(c.slot));
        }
        if (c.password) {
            // Entering the password sends the join that was held back, so the count goes from 0 to
            // 1.
            ASSERT_TRUE(h.f.harness.dialogs().press(ids::kTablePassword, 1, "pw"));
            h.f.advance(0.01);
            ASSERT_EQ(h.joins().size(), 1u);
            EXPECT_EQ(h.joins()[0].password, "pw");
        }
    }
}

}  // namespace
}  // namespace lobbytest

// [SECTION] Against the real services

#include "platform/net/CurlHttpClient.h"
#include "support/WallClockWait.h"
#include "tests/server/web/WebFixture.h"

namespace lobbytest {
namespace {

// The web services on 127.0.0.1 (SQLite in a temporary folder) and the zone in this process; the app's Home reaches
// both with its real HTTP client and its own game-server client, and B is a second player at the same zone.
class RealInvitations : public webtest::WebFixture {
protected:
    void SetUp() override {
        // The base comes first: the address below needs its port.
        WebFixture::SetUp();
        platform::TestServiceOptions options;
        options.settings.webServer = "http://127.0.0.1:" + std::to_string(port);
        options.http = [](platform::Loop& loop) -> std::unique_ptr<platform::HttpClient> {
            return std::make_unique<platform::CurlHttpClient>(loop);
        };
        // The harness owns the loop on which the HTTP client, the zone and the app's game client
        // all run, so it is made before them.
        harness = std::make_unique<support::ServicesHarness>(std::move(options));
        zone = std::make_unique<ZoneInProcess>(harness->loop());
        a = account("sami@players.test", "Sami Haddad");
        b = account("mona@players.test", "Mona Saleh");
        // B may write to A: A is on B's buddy list.
        zone->accounts.addBuddy(b, a);
        // The app keeps a plain pointer to the zone, which must therefore outlive it.
        app = std::make_shared<LobbyApp>(harness->services(), zone.get());
        harness->stage().addChild(app);
        harness->advance(0.001);
    }
    void TearDown() override {
        // Taken down in reverse order: the host and the app use the zone, and the zone uses the
        // harness's loop. The check on app covers a SetUp that stopped before making it.
        host.reset();
        if (app) harness->stage().removeChild(app.get());
        app.reset();
        zone.reset();
        harness.reset();
        WebFixture::TearDown();
    }
    // Registers the player on both sides under one id: the web database assigns it, and the zone
    // gets a record with the same number. Invitations and buddies could not be matched otherwise.
    std::string account(const std::string& mail, const std::string& name) {
        const std::int64_t id = onServer([&] {
            const auto made = accounts->createAccount(mail, name, "$argon2id$x", now);
            accounts->activate(made);
            return made;
        });
        server::accounts::Account record;
        record.id = std::to_string(id);
        record.displayName = name;
        zone->accounts.put(record);
        return record.id;
    }
    // Each turn moves the virtual clock by a millisecond while the limit is real time, because
    // replies over real sockets do not arrive by advancing a virtual clock.
    bool turnUntil(const std::function<bool()>& done) {
        return support::turnUntilWall(done, [&] { harness->advance(0.001); });
    }
    lobby::Home* home() { return app->screenAs<lobby::Home>("home"); }
    // Unlike the helper of the canned tests, this one takes visibility into account and gives
    // "hidden" for a badge that is missing or not shown.
    std::string badgeText() {
        auto* badge = lobby::Home::partOf(home()->homeBarMc, "chalengeBtn.notifyMc");
        auto* text = badge ? dynamic_cast<platform::TextField*>(badge->find("txt")) : nullptr;
        return text && badge->visible() ? text->text() : "hidden";
    }

    std::unique_ptr<support::ServicesHarness> harness;
    std::unique_ptr<ZoneInProcess> zone;
    std::shared_ptr<LobbyApp> app;
    std::unique_ptr<TableHost> host;
    std::string a, b;
};

TEST_F(RealInvitations, AnInvitationFromBsTableIsCountedListedAndAcceptedIntoThatTable) {
    // B opens a table and sits at it.
    host = std::make_unique<TableHost>(harness->loop(), *zone, b);
    // Lets B connect and log in first; open() needs a client that is logged in.
    harness->advance(0.1);
    host->open("Table Mona Saleh");
    ASSERT_TRUE(turnUntil([&] { return host->roomId() != 0; }));
    const int table = host->roomId();
    // The web side keeps its own seats, apart from the zone's, so B is entered there as well.
    tables.seat(table, std::stoll(b));

    // A's Home: no invitation yet.
    app->playerFbId = a;
    app->playerFbName = "Sami Haddad";
    // One token serves both: the login to the zone and the header of the web request.
    app->gsv_class->sessionToken = zone->tokenFor(a);
    app->addScreen("Home");
    // Waiting for "0" and not just for Home makes sure that the first reply has been read before B
    // invites.
    ASSERT_TRUE(turnUntil([&] { return home() && badgeText() == "0"; })) << badgeText();
    // Accepting looks the table up among the rooms the client knows; without this wait it could be
    // reported as ended.
    ASSERT_TRUE(turnUntil([&] { return app->gameClient() && app->gameClient()->roomById(table).has_value(); }))
        << "the first list search brings B's table";

    // B records the invitation and tells A.
    const auto recorded =
        get("/orvanta/webservice/invite.php?sender=" + b + "&reciever=" + a + "&tableid=" + std::to_string(table),
            zone->tokenFor(b));
    ASSERT_EQ(recorded.status, 200u) << recorded.body;
    ASSERT_EQ(webtest::element(recorded.body, "status"), "ok") << recorded.body;
    const int shakes = static_cast<int>(harness->sounds().played().size());
    // Recording and telling are separate steps. The message is addressed to A's user id at the
    // zone, which is not the account id used in the web request.
    host->client().sendPrivateMessage("Invite Play&Mona Saleh", app->gameClient()->me()->id);
    ASSERT_TRUE(turnUntil([&] { return app->challengesConuter == 1; }));
    EXPECT_EQ(badgeText(), "1");
    EXPECT_EQ(static_cast<int>(harness->sounds().played().size()), shakes + 1) << "the shake's sound";

    // Opening the list: badge and counter cleared, then B's row with the reply's count.
    home()->challengeShow();
    EXPECT_EQ(app->challengesConuter, 0);
    EXPECT_EQ(badgeText(), "hidden");
    ASSERT_TRUE(turnUntil([&] { return home()->challengeRows().size() == 1; }));
    EXPECT_EQ(badgeText(), "1");
    EXPECT_EQ(app->challengesConuter, 1);
    // References into Home's list, so both are used up before the click takes A away to the table.
    const auto& [row, rowTable] = home()->challengeRows()[0];
    EXPECT_EQ(rowTable, table);
    auto* msg = dynamic_cast<platform::TextField*>(row->find("msg"));
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->text(), lobby::invitationText("Mona Saleh"));

    // Accepting joins B's table at its first free seat.
    auto* yes = dynamic_cast<platform::MovieClip*>(row->find("yesMc"));
    ASSERT_NE(yes, nullptr);
    yes->dispatchEvent(platform::events::click);
    ASSERT_TRUE(turnUntil([&] { return app->current_layout == "table"; }));
    // B holds position 1, so the first free one is position 2; myChair counts from zero and is 1.
    EXPECT_EQ(app->gsv_class->myChair, 1);
    EXPECT_EQ(app->gsv_class->player_position, "position2");
}

}  // namespace
}  // namespace lobbytest
