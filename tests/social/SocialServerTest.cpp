// The chat and the smileys through the real zone and its table extension, in the test process on one virtual
// clock: two clients in the lobby room and at a table see each other's lines under the server's names (whatever
// name a sender claims), and a smiley and a nudge go round through the table extension.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "connection/OnlineFixture.h"
#include "lobby/Home.h"
#include "shell/orvanta_web9.h"
#include "social/chatManager.h"
#include "support/ScriptedSeat.h"
#include "support/ServicesHarness.h"
#include "table/Table.h"

namespace {

namespace gsv = platform::gsv;
using connection_test::ZoneInProcess;

using connection_test::LoopbackApp;

// A lobby chat of its own over a client: a chat manager bound to an input and an output, as Home binds its own.
struct LobbyChat {
    // Builds a detached chat whose messages go both ways through `client`: `say` sends on it, and
    // its publicMessage event feeds `onPublicMessage`. The lambdas keep a reference to `client`
    // and the `this` pointer, so the client must outlive this object, and the object must stay
    // where it was built.
    LobbyChat(support::ServicesHarness& harness, gsv::Client& client) {
        content->addChild(output);
        container->addChild(content);
        harness.stage().addChild(container);
        input = harness.services().textInputs().create();
        chat = std::make_unique<social::chatManager>(social::ChatScreen{
            .stage = &harness.stage(),
            .content = content,
            .container = container,
            // Claims the server must not believe.
            .identity =
                [] {
                    return social::ChatIdentity{"Sami the Great", "http://elsewhere.example/me.png", 1};
                },
            .client = [&client] { return &client; },
            .onDisplay = [] { return true; },
            .viewport =
                [](double) {
                    return platform::Rect{0, 0, 600, 400};
                },
            .typeHereMc = [] { return nullptr; },
            .notify = {},
        });
        chat->init(*input, *output, 1);
        connection = client.events().publicMessage.connect(
            [this](const gsv::PublicMessage& message) { chat->onPublicMessage(message); });
    }
    // Goes through the input field, as `sendMsg` takes no text of its own. The line reaches other
    // chats only once the caller advances the loop.
    void say(const std::string& text) {
        input->setText(text);
        chat->sendMsg(13);
    }

    std::shared_ptr<platform::Container> container = std::make_shared<platform::Container>();
    std::shared_ptr<platform::Container> content = std::make_shared<platform::Container>();
    std::shared_ptr<platform::TextField> output = std::make_shared<platform::TextField>();
    std::shared_ptr<platform::TextInputField> input;
    std::unique_ptr<social::chatManager> chat;
    // Declared last so that it is destroyed first, while the `chat` its callback uses still
    // exists.
    platform::Connection connection;
};

class SocialServer : public ::testing::Test {
protected:
    // The zone runs on the harness's loop, so `harness` must stay declared before `zone`: members
    // are built in that order and destroyed in reverse.
    SocialServer() : zone(harness.loop()) {}
    ~SocialServer() override {
        // Seats go while the zone and the loop still exist. Each seat's destructor also checks
        // that its bot met no fault, so a bad reply can fail a test here, after its body has
        // passed.
        seats.clear();
        if (app) harness.stage().removeChild(app.get());
    }

    support::ScriptedSeat& seat(const std::string& account, int place) {
        // Held by pointer, so a reference returned for one seat stays valid when a later call
        // makes the vector grow.
        seats.push_back(std::make_unique<support::ScriptedSeat>(harness.loop(), zone.zone, account, place));
        seats.back()->logIn(zone.tokenFor(account));
        // `logIn` only starts the connection; the login itself is sent when the connection result
        // arrives. Without this advance the seat would be returned before it is logged in, and a
        // join would come too early.
        harness.advance(0.5);
        return *seats.back();
    }

    // The app at Home, logged in as dev1 and in the lobby room.
    lobby::Home& appAtHome() {
        app = std::make_shared<LoopbackApp>(harness.services(), zone);
        harness.stage().addChild(app);
        app->playerFbId = "dev1";
        app->playerFbName = "Sami";
        // The account's token has to be in place before the Home screen is added and the clock
        // moves, since the advance below is what carries the login through.
        app->gsv_class->sessionToken = zone.tokenFor("dev1");
        app->addScreen("Home");
        harness.advance(1);
        lobby::Home* home = app->screenAs<lobby::Home>("home");
        EXPECT_NE(home, nullptr);
        return *home;
    }

    // The app at a table it created (chair 0).
    table::Table& appAtTable() {
        appAtHome();
        gsv::RoomSettings settings;
        settings.name = "Table of Sami";
        settings.maxUsers = 4;
        settings.isGame = true;
        settings.maxVariables = 200;
        settings.extension = gsv::RoomExtension{std::string(connection::Start_gsv::EXTENSION_ID),
                                                std::string(connection::Start_gsv::EXTENSIONS_CLASS)};
        auto& g = *app->gsv_class;
        // The creator's flags and position are set before `createRoom`, so they already hold when
        // the replies arrive during the advance.
        g.room_creator = true;
        g.player_position = "position1";
        g.allowAI = 0;
        g.gsv->createRoom(settings);
        harness.advance(2);
        table::Table* table = app->screenAs<table::Table>("table");
        EXPECT_NE(table, nullptr);
        // Stays 0 when no room was joined, which a test can assert on before it seats anyone else.
        room = g.gsv->lastJoinedRoom() ? g.gsv->lastJoinedRoom()->id : 0;
        return *table;
    }

    support::ServicesHarness harness;
    ZoneInProcess zone;
    std::shared_ptr<LoopbackApp> app;
    std::vector<std::unique_ptr<support::ScriptedSeat>> seats;
    int room = 0;
};

TEST_F(SocialServer, TwoClientsInTheLobbySeeEachOthersLinesUnderTheServersNames) {
    auto& a = seat("dev3", 1).client();
    auto& b = seat("dev4", 1).client();
    a.joinRoom("homeChat");
    b.joinRoom("homeChat");
    harness.advance(0.5);
    LobbyChat chatA(harness, a), chatB(harness, b);
    chatA.say("salam");
    // Advancing between the two lines fixes their order in both chats. Each list is expected to
    // hold four lines before the first message, so "salam" is at index 4 and the answer at index
    // 5.
    harness.advance(0.5);
    chatB.say("hi <b>you</b>");
    harness.advance(0.5);
    EXPECT_EQ(chatA.chat->lines().at(4), "YOU : salam");
    EXPECT_EQ(chatA.chat->lines().at(5), "Player 4 : hi <b>you</b>");
    EXPECT_EQ(chatB.chat->lines().at(4), "Player 3 : salam") << "the server's name, not the claimed one";
    EXPECT_EQ(chatB.chat->lines().at(5), "YOU : hi <b>you</b>");
}

TEST_F(SocialServer, TheAppsHomeAndAnotherClientInTheLobbyRoomSeeEachOthersLines) {
    lobby::Home& home = appAtHome();
    ASSERT_TRUE(home.chatManage.started());
    auto& other = seat("dev3", 1).client();
    other.joinRoom("homeChat");
    harness.advance(0.5);
    std::vector<gsv::PublicMessage> heard;
    auto listen = other.events().publicMessage.connect([&](const gsv::PublicMessage& m) { heard.push_back(m); });

    gsv::GsvObject forged;
    // The forged name is the app's own player name, "Sami". The line must still appear under the
    // name of the account that sent it, dev3, so as "Player 3".
    forged.putText("playerName", "Sami").putText("playerImg", "http://elsewhere.example/face.png");
    other.sendPublicMessage("hello lobby", forged);
    harness.advance(0.5);
    EXPECT_EQ(home.chatManage.lines().back(), "Player 3 : hello lobby");

    home.chatInputBox->setText("hi from home");
    home.chatManage.sendMsg(13);
    harness.advance(0.5);
    EXPECT_EQ(home.chatManage.lines().back(), "YOU : hi from home");
    ASSERT_FALSE(heard.empty());
    // The app's own name was set to "Sami", yet the other client receives "Player 1": honest
    // senders are renamed as well as forgers. `back()` takes the newest message, whatever was
    // heard before it.
    EXPECT_EQ(heard.back().params.getText("playerName"), "Player 1");
}

TEST_F(SocialServer, AtATableTheLinesAndTheBannerCarryTheServersNameAndPicture) {
    table::Table& table = appAtTable();
    ASSERT_NE(room, 0);
    auto& other = seat("dev2", 2);
    // `sit` joins the room and also tells the seat which room's replies its bot answers, so the
    // table can play on while the chat is tested.
    other.sit(room);
    harness.advance(2);
    std::vector<gsv::PublicMessage> heard;
    auto listen =
        other.client().events().publicMessage.connect([&](const gsv::PublicMessage& m) { heard.push_back(m); });

    gsv::GsvObject forged;
    forged.putText("playerName", "Sami").putText("playerImg", "http://elsewhere.example/face.png");
    other.client().sendPublicMessage("who am I", forged);
    harness.advance(0.5);
    EXPECT_EQ(table.chatManage->lines().back(), "Player 2 : who am I");
    // The banner is checked apart from the chat lines, as it shows the sender's name in a field of
    // its own.
    EXPECT_EQ(table.chatNSname->text(), "Player 2");

    table.chatInputBox->setText("welcome");
    table.chatManage->sendMsg(13);
    harness.advance(0.5);
    EXPECT_EQ(table.chatManage->lines().back(), "YOU : welcome");
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().message, "welcome");
    EXPECT_EQ(heard.back().params.getText("playerName"), "Player 1");
}

TEST_F(SocialServer, ASmileyAndANudgeGoRoundThroughTheTableExtension) {
    table::Table& table = appAtTable();
    auto& other = seat("dev2", 2);
    other.sit(room);
    harness.advance(3);
    // Panels are counted from the viewer's own chair, so the panels expected below hold only for
    // chair 0. Seen from chair 1, the same smiley would land on panel 0.
    ASSERT_EQ(app->gsv_class->myChair, 0);

    // Chair 1 sends a smiley to its own panel 0: chair 1, panel 1 on the app's screen.
    gsv::GsvObject smile;
    smile.putInt("SmileNumber", 2).putText("SmileFrom", "1").putText("SmileTo", "0").putInt("catgr", 1);
    other.client().sendExtensionRequest("SendSmile", smile, gsv::RequestTarget::room(room));
    harness.advance(2);
    // Copied to a local so that the later check asks about this same holder, whatever `_loader1`
    // points to by then.
    auto holder = table._TableSmileIcons->_loader1;
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->parent(), table.panel1.get());
    harness.advance(3);
    EXPECT_EQ(holder->parent(), nullptr) << "played and gone";

    // The app nudges the opposite seat from the picker; the echo shakes panel 2 here.
    const double rest = table.panel2X;
    // Picks the target, so it has to come before `nudge_clicked`, which is given no panel.
    table.PanelClicked(2);
    table.nudge_clicked(0);
    bool shook = false;
    // Polls in steps of 0.05 s, for at most 40 × 0.05 = 2 s, and stops at the first offset seen.
    // One long advance could end after the panel was back at rest and miss the shake.
    for (int step = 0; step < 40 && !shook; ++step) {
        harness.advance(0.05);
        shook = table.panel2->x() != rest;
    }
    EXPECT_TRUE(shook);
    harness.advance(1.5);
    // The panel must return to the x it started from, or repeated nudges would make it drift.
    EXPECT_DOUBLE_EQ(table.panel2->x(), rest);
    EXPECT_TRUE(table._TableSmileIcons->panelTapsOn());
}

}  // namespace
