// The services object as the builders fill it: the test doubles reached by type, the keyboard's route, and the
// desktop's drawn dialogs and game-server clients.

#include "platform/Services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/DesktopServices.h"
#include "platform/TestServices.h"
#include "support/ServicesHarness.h"
#include "support/WallClockWait.h"
#include "support/WebSocketPeer.h"

namespace platform {
namespace {

// The calls go in through the interfaces of Services and are read back through the harness, which
// returns the concrete test doubles. This holds only if both lead to the same objects.
TEST(TestServicesTest, ScreensReachTheDoublesThroughTheServiceInterfaces) {
    support::ServicesHarness h;
    Services& s = h.services();
    s.dialogs().showAlert({.id = 111, .title = "Error", .buttons = {"OK"}});
    s.sounds().play("click");
    s.urls().open("https://example.org/help");
    EXPECT_TRUE(h.dialogs().isOpen(111));
    EXPECT_EQ(h.sounds().played(), (std::vector<std::string>{"click"}));
    ASSERT_EQ(h.urls().opened().size(), 1u);
    s.storage().open("MySavedDataOffline").setInt("level", 3);
    // find() returns a pointer, so it is asserted before the next line reads through it.
    ASSERT_NE(h.storage().find("MySavedDataOffline"), nullptr);
    EXPECT_EQ(h.storage().find("MySavedDataOffline")->getInt("level"), 3);
    EXPECT_EQ(s.stage().stageWidth(), 1920);
    // Comparing addresses shows that it is one loop and not two alike: turning the harness's loop
    // then runs what the services have posted.
    EXPECT_EQ(&s.loop(), &h.loop());
    EXPECT_EQ(s.loop().clock(), Loop::Clock::Virtual);
}

TEST(TestServicesTest, KeysGoToTheFocusedFieldAndTheRestToTheStage) {
    support::ServicesHarness h;
    std::vector<int> stageKeys;
    Connection c = h.stage().on(events::keyDown, [&](Event& e) { stageKeys.push_back(e.keyCode); });
    auto field = h.services().textInputs().create();
    // A field of zero width cannot hold the focus, so the viewport is set before focus() is
    // called.
    field->setViewport({0, 0, 200, 40});
    // With no field focused the typed text is lost: it does not reach the field, and the stage
    // gets no keyDown from it either, as the final list of stage keys shows.
    h.type("lost");
    EXPECT_EQ(field->text(), "");
    field->focus();
    h.type("hello");
    // Key 8 is backspace, which turns "hello" into "hell". The field uses it up, so the stage
    // hears of the back key alone.
    h.pressKey(8);
    h.pressKey(keys::back);
    EXPECT_EQ(field->text(), "hell");
    EXPECT_EQ(stageKeys, (std::vector<int>{keys::back}));
}

TEST(TestServicesTest, GameServerClientsAreReachableWhileAlive) {
    support::ServicesHarness h;
    // Before a client is made the harness returns null, so a test has to create one before it uses
    // gsv().
    EXPECT_EQ(h.gsv(), nullptr);
    auto first = h.services().makeGsvClient();
    auto second = h.services().makeGsvClient();
    ASSERT_NE(first, nullptr);
    // With several clients alive the harness returns the one made last.
    EXPECT_EQ(h.gsv(), second.get());
    second.reset();
    EXPECT_EQ(h.gsv(), first.get()) << "a dropped client must not be handed to the test";
    first->login("sam", "token", "zone");
    EXPECT_EQ(h.gsv()->requestNames(), (std::vector<std::string>{"login"}));
    // The counter tells how many clients were made, not how many are alive, so it stays at 2 after
    // the second was dropped.
    EXPECT_EQ(h.services().gsvClientsMade(), 2);
}

// Two loaders are compared: peerPictures() checks the host of an address against the settings,
// while pictures() takes an address from any host.
TEST(TestServicesTest, PeerPicturesComeOnlyFromTheConfiguredHosts) {
    TestServiceOptions options;
    options.settings.pictureHosts = {"pics.example.org"};
    options.settings.socialPictureHost = "social.example.org";
    support::ServicesHarness h(options);
    Lifetime owner;
    std::vector<std::string> errors;
    // The progress and complete callbacks are left empty, as each of these loads is expected to
    // end in an error.
    auto load = [&](PictureLoader& loader, const char* address) {
        loader.load(address, owner.token(),
                    {.progress = nullptr, .complete = nullptr, .error = [&](const std::string& message) {
                         errors.push_back(message);
                     }});
    };
    load(h.services().peerPictures(), "http://elsewhere.example.com/a.png");
    load(h.services().peerPictures(), "http://social.example.org/1/picture?type=large");
    load(h.services().pictures(), "http://elsewhere.example.com/b.png");
    h.advance(1);
    std::vector<std::string> asked;
    for (const auto& r : h.http().requests()) asked.push_back(r.request.url);
    // Three loads were started but two requests went out. The refused address never reaches the
    // HTTP service, while the same host passes through the unrestricted loader.
    EXPECT_EQ(asked, (std::vector<std::string>{"http://social.example.org/1/picture?type=large",
                                               "http://elsewhere.example.com/b.png"}));
    EXPECT_EQ(errors.size(), 3u) << "the refused one, and the two that the fake server does not know";
}

TEST(TestServicesTest, EachRunHasADocumentsFolderOfItsOwnThatGoesAway) {
    // The path is declared outside the block so that it can still be checked after both harnesses
    // are destroyed.
    std::filesystem::path folder;
    {
        support::ServicesHarness a;
        support::ServicesHarness b;
        folder = a.services().documents().folder();
        EXPECT_NE(folder, b.services().documents().folder());
        const std::vector<std::uint8_t> bytes = {1, 2, 3};
        // The name contains a subfolder, so a successful write shows that the folder need not be
        // made beforehand. The other harness, alive at the same time, must not see the file.
        ASSERT_TRUE(a.services().documents().write("com.orvanta.images/avatar.jpg", bytes));
        EXPECT_FALSE(b.services().documents().exists("com.orvanta.images/avatar.jpg"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// The rule is that the manufacturer text contains "iOS" exactly when the platform is iOS, whatever
// the settings say.
TEST(DeviceInfoFromSettingsTest, TheManufacturerTextAgreesWithThePlatform) {
    struct Case {
        const char* platform;
        const char* manufacturer;
        DevicePlatform expectedPlatform;
        bool expectIos;
    };
    // Where the two settings disagree, the platform wins: "ios" with "Desktop" gains the mark, and
    // "android" with "Fake iOS" loses it. A platform name such as "windows" is treated as Android.
    const std::vector<Case> cases = {
        {"android", "Desktop", DevicePlatform::Android, false}, {"ios", "Desktop iOS", DevicePlatform::Ios, true},
        {"ios", "Desktop", DevicePlatform::Ios, true},          {"android", "Fake iOS", DevicePlatform::Android, false},
        {"windows", "Desktop", DevicePlatform::Android, false},
    };
    for (const Case& c : cases) {
        AppSettings settings;
        settings.platform = c.platform;
        settings.deviceManufacturer = c.manufacturer;
        auto device = deviceInfoFromSettings(settings);
        EXPECT_EQ(device->platform(), c.expectedPlatform) << c.platform;
        EXPECT_EQ(device->manufacturer().find("iOS") != std::string::npos, c.expectIos)
            << c.platform << " / " << c.manufacturer;
    }
}

// The desktop builder, on folders of the test's own and a virtual clock.
class DesktopServicesTest : public ::testing::Test {
protected:
    // The default member initializers have run before this body, so the folder path, the loop and
    // the stage are ready for the builder.
    DesktopServicesTest() {
        std::filesystem::create_directories(root_);
        DesktopServiceOptions options;
        options.settings.documentsFolder = root_ / "documents";
        options.storeFolder = root_ / "stores";
        options.analyticsFile = root_ / "analytics.jsonl";
        options.socialConfigFile = root_ / "social.json";
        // A fixed number in place of a random source makes whatever is drawn from it repeat from
        // run to run.
        options.random = [] { return std::uint64_t{42}; };
        services = makeDesktopServices(loop, *stage, std::move(options));
    }
    ~DesktopServicesTest() override {
        // The services go before their folders do. Members are otherwise destroyed after this
        // body, when the files would already be gone.
        services.reset();
        std::error_code ignored;
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::filesystem::remove_all(root_, ignored);
    }

    // The test's name is part of the path, so tests of this fixture running side by side do not
    // share files.
    std::filesystem::path root_ =
        std::filesystem::temp_directory_path() /
        ("orvanta-desktop-services-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Loop loop{Loop::Clock::Virtual};
    // The stage is built on the loop and so must be declared after it.
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop, 1280, 720);
    std::unique_ptr<Services> services;
};

TEST_F(DesktopServicesTest, DialogsAreDrawnAboveTheScreensAndTakeTheKeysFirst) {
    auto screen = std::make_shared<Container>();
    screen->setName("screen");
    stage->addChild(screen);
    auto field = services->textInputs().create();
    field->setViewport({10, 10, 300, 40});
    // The field gets the focus before the dialog opens, so the dialog has to win the keys from a
    // field that would otherwise take them.
    field->focus();
    std::vector<DialogResult> closed;
    Connection c = services->dialogs().closed.connect([&](const DialogResult& r) { closed.push_back(r); });
    services->dialogs().showInput({.id = 777, .buttons = {"cancel", "Okay"}});
    // The last child of a stage is drawn on top. The screen was added after the services were
    // built, so the overlay has to be last even then.
    EXPECT_EQ(stage->getChildAt(stage->numChildren() - 1)->name(), "overlay");
    EXPECT_TRUE(services->keyboard().textInput("pw"));
    // Enter answers the dialog with button 1, "Okay", and passes on the text typed so far.
    EXPECT_TRUE(services->keyboard().keyDown(keys::enter));
    loop.advance(0);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0], (DialogResult{777, 1, "pw"}));
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(services->keyboard().textInput("x")) << "with the dialog gone, the focused field takes the keys";
    EXPECT_EQ(field->text(), "x");
}

TEST_F(DesktopServicesTest, AClientReachesTheGameServerOverAWebSocket) {
    testing_gsv::WebSocketPeer server;
    auto client = services->makeGsvClient();
    ASSERT_NE(client, nullptr);
    std::vector<bool> results;
    Connection c =
        client->events().connection.connect([&](const gsv::ConnectionResult& r) { results.push_back(r.success); });
    // Connecting returns at once and the outcome comes later through the event, so the list is
    // still empty on the next line.
    client->connect("127.0.0.1", server.port());
    EXPECT_TRUE(results.empty());
    // The socket works in real time, whatever the clock: the loop is turned until it has answered.
    support::turnUntilWall([&] { return !results.empty(); }, [&] { loop.advance(0); });
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(server.accepted(), 1);
}

TEST_F(DesktopServicesTest, ThePushTokenIsKeptInTheAppStore) {
    std::vector<std::string> tokens;
    Connection c = services->push().tokenRegistered.connect([&](const std::string& t) { tokens.push_back(t); });
    services->push().registerDevice({});
    loop.advance(0.1);
    ASSERT_EQ(tokens.size(), 1u);
    // The store must hold the very text the listener received, not merely some token.
    EXPECT_EQ(services->storage().open("com.tn.orvanta").getText("desktopPushToken"), tokens[0]);
}

}  // namespace
}  // namespace platform
