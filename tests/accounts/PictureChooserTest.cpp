// The picture-source chooser on the test services: the hint and the dimmed social road without a session, the
// profile picture kept as facebook.jpg with one, a failed login, the characters' arrows and when the character is
// stored, the layout of both orientations, and answers that come after the screen has gone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PictureScreens.h"
#include "platform/core/Event.h"
#include "platform/display/MovieClip.h"
#include "shell/DialogIds.h"
#include "shell/Menu.h"
#include "shell/PictureHolder.h"

namespace {

using accounts::AvatarMenu;
using accountstest::PictureApp;
using platform::FakeHttpClient;
using platform::HttpMethod;

// The picture address for the id 100001, which the tests below give in their profile answers.
// Routes and request counts go by this text, so it must match what the app builds from the id.
constexpr const char* kPictureAddress = "https://graph.test/100001/picture?type=large";

// A 200 x 100 picture: its left half red, its right half clear, so that cover fit leaves nothing empty but the
// clear half shows the white beneath in the kept copy.
std::vector<std::uint8_t> profilePicture() {
    platform::BitmapData pixels(200, 100, true, 0);
    pixels.fillRect({0, 0, 100, 100}, 0xFFD32F2F);
    // PNG keeps the alpha, so the right half reaches the app still clear.
    return accountstest::pngBytes(pixels);
}

class PictureChooser : public testing::Test {
protected:
    // Throws where a test would use ASSERT, because GoogleTest's fatal assertions need a function
    // that returns void. The exception is reported as a failure of the running test. The short
    // advance lets the work begun at opening run.
    AvatarMenu& open() {
        AvatarMenu* chooser = t.openChooser();
        if (!chooser) throw std::runtime_error("the chooser did not open");
        t.h().advance(0.1);
        return *chooser;
    }
    // The path may lead through parents, as in facebookItem.fbLogin. A wrong name ends the test
    // with that name in the message instead of a null dereference.
    platform::MovieClip& at(AvatarMenu& chooser, std::string_view path) {
        platform::MovieClip* found = chooser.child(path);
        if (!found) throw std::runtime_error("no " + std::string(path));
        return *found;
    }
    platform::RecordingSocialNetwork& social() { return t.h().social(); }
    // An empty optional means that nothing was stored under the key, which the tests tell apart
    // from an empty text.
    std::optional<std::string> stored(std::string_view key) { return t.store().getText(key); }

    PictureApp t;
};

// [SECTION] Without a session

struct Language {
    // The expected title and button of the hint for one language. lang is also the frame number
    // that the labels must show.
    int lang;
    const char* title;
    const char* button;
};

class PictureChooserHint : public PictureChooser, public testing::WithParamInterface<Language> {};

TEST_P(PictureChooserHint, WithoutASessionTheHintShowsAndOnlyTheOtherSourcesCanBeChosen) {
    t.app().setLanguage(GetParam().lang);
    AvatarMenu& chooser = open();
    ASSERT_FALSE(t.h().dialogs().toasts().empty());
    EXPECT_EQ(t.h().dialogs().toasts().back().text, "loading...");
    const auto* hint = t.h().dialogs().last(shell::dialog_ids::kPictureHint);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->title, GetParam().title);
    EXPECT_EQ(hint->buttons, std::vector<std::string>{GetParam().button});
    // Comparing the whole list checks two things: the kit is started with the application id from
    // the settings, and it is started once.
    EXPECT_EQ(social().inits(), std::vector<std::string>{t.h().services().settings().socialApplicationId});
    EXPECT_TRUE(t.app().socialKitCreated);
    EXPECT_EQ(social().profileRequests(), 0);
    // An alpha of 0.2 marks a choice that cannot be used yet, and 1 one that can.
    EXPECT_DOUBLE_EQ(at(chooser, "option0").alpha(), 0.2);
    EXPECT_DOUBLE_EQ(at(chooser, "facebookItem.fbLogin").alpha(), 1) << "the login button is offered";

    // The tick starts on the stored choice (the default character).
    EXPECT_DOUBLE_EQ(at(chooser, "trueIcon").x(), at(chooser, "option2").x());
    // option0 stands between two live choices, and option1 comes twice so that going back to an
    // earlier choice is covered. Each live tap must change the value in memory, the stored value
    // and the place of the tick.
    for (const char* option : {"option1", "option0", "option2", "option1"}) {
        if (std::string(option) == "option0") {
            const std::string before = t.app().choosenImage;
            // The touch goes to the middle of the button's bounds on the stage, so it lands where
            // the dimmed button is drawn. The choice must stay what it was before.
            const platform::Rect box = t.h().find("option0")->getBounds(&t.h().stage());
            t.h().tapAt(box.x + box.width / 2, box.y + box.height / 2);
            EXPECT_EQ(t.app().choosenImage, before) << "option0 is inert";
            continue;
        }
        t.h().tap(option);
        EXPECT_EQ(t.app().choosenImage, option);
        EXPECT_EQ(stored("choosenImage"), option);
        EXPECT_DOUBLE_EQ(at(chooser, "trueIcon").x(), at(chooser, option).x());
        EXPECT_DOUBLE_EQ(at(chooser, "trueIcon").y(), at(chooser, option).y());
    }
    // The labels show the app's language.
    EXPECT_EQ(at(chooser, "titleMc").currentFrame(), GetParam().lang);
    EXPECT_EQ(at(chooser, "backBtn").currentFrame(), GetParam().lang);
}

// The last argument names the two runs English and Arabic in the test output.
INSTANTIATE_TEST_SUITE_P(Languages, PictureChooserHint,
                         testing::Values(Language{1, "facebook", "OK"}, Language{2, "تنبيه", "موافق"}),
                         [](const auto& info) { return info.param.lang == 1 ? "English" : "Arabic"; });

TEST_F(PictureChooser, AFailedLoginAlertsAndOffersTheLoginAgain) {
    AvatarMenu& chooser = open();
    t.h().tap("fbLogin");
    ASSERT_EQ(social().logins().size(), 1u);
    EXPECT_EQ(social().logins()[0], (std::vector<std::string>{"email", "public_profile", "user_friends"}));
    EXPECT_DOUBLE_EQ(at(chooser, "facebookItem.fbLogin").alpha(), 0.2) << "dimmed while the login runs";
    // Ends the pending login with a failure. The button must then be bright again and take another
    // tap, or the player would be stuck after one cancelled login.
    social().failLogin({platform::SocialFailure::Cancelled, "closed"});
    t.h().advance(0.1);
    const auto* error = t.h().dialogs().last(shell::dialog_ids::kError);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->title, "facebook login error");
    EXPECT_DOUBLE_EQ(at(chooser, "facebookItem.fbLogin").alpha(), 1);
    t.h().tap("fbLogin");
    EXPECT_EQ(social().logins().size(), 2u) << "armed again";
    // The second try succeeds: the profile is asked for.
    social().completeLogin();
    // The profile is asked for once the login has succeeded; the failed try before it must not
    // have added a request.
    t.h().advance(0.1);
    EXPECT_EQ(social().profileRequests(), 1);
}

// [SECTION] With a session

TEST_F(PictureChooser, WithASessionTheProfilePictureIsShownAndKeptAsFacebookJpg) {
    t.h().http().route(HttpMethod::Get, kPictureAddress, FakeHttpClient::Response::bytes(profilePicture()));
    // An earlier, longer copy must go whole.
    t.putFile(AvatarMenu::facebookImagePath, std::vector<std::uint8_t>(2 << 20, 0x11));
    // The session must be there before the chooser opens, since this test expects the profile
    // request without any tap on the login button.
    social().setSession(true);
    AvatarMenu& chooser = open();
    EXPECT_EQ(t.h().dialogs().last(shell::dialog_ids::kPictureHint), nullptr);
    ASSERT_EQ(social().profileRequests(), 1);
    EXPECT_DOUBLE_EQ(at(chooser, "option0").alpha(), 0.2) << "inert until the profile arrives";

    social().answerProfile({.id = "100001", .name = "Sami", .email = std::nullopt});
    t.h().advance(0.5);
    EXPECT_EQ(t.app().playerSocialId, "100001");
    EXPECT_EQ(stored("playerSocialId"), "100001");
    EXPECT_EQ(t.h().http().requestsTo(kPictureAddress).size(), 1u);
    ASSERT_TRUE(chooser.socialPicture()->_bmp) << "the picture is on show";
    EXPECT_DOUBLE_EQ(at(chooser, "option0").alpha(), 1);
    t.h().tap("option0");
    EXPECT_EQ(stored("choosenImage"), "option0");

    const std::vector<std::uint8_t> jpeg = t.file(AvatarMenu::facebookImagePath);
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_LT(jpeg.size(), std::size_t(2) << 20);
    // A JPEG ends with the bytes FF D9. Old content left behind would make the last byte 0x11.
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9) << "no stale bytes after the JPEG's end";
    const auto pixels = accountstest::decode(jpeg);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width(), 390);
    EXPECT_EQ(pixels->height(), 370);
    // Covering 390 x 370 takes the larger of 390 / 200 = 1.95 and 370 / 100 = 3.7, so the picture
    // becomes 740 wide and a centred crop drops 175 on the left. Column 40 then comes from x = 58
    // in the red half, column 350 from x = 142 in the clear half. The colours are compared loosely
    // because JPEG loses detail.
    EXPECT_TRUE(accountstest::near(pixels->getPixel32(40, 185), 0xD32F2F)) << "the picture, fitted";
    EXPECT_TRUE(accountstest::near(pixels->getPixel32(350, 185), 0xFFFFFF)) << "white where it is clear";
}

TEST_F(PictureChooser, TheSocialIdIsEncodedInThePictureAddress) {
    social().setSession(true);
    open();
    // Left as they are, the slashes and the question mark would change the path and the query of
    // the address. The id is encoded for the address alone: playerSocialId keeps the text as it
    // came.
    social().answerProfile({.id = "12/../x?y", .name = "", .email = std::nullopt});
    t.h().advance(0.1);
    EXPECT_EQ(t.app().playerSocialId, "12/../x?y");
    ASSERT_EQ(t.h().http().requests().size() > 0, true);
    EXPECT_EQ(t.h().http().requestsTo("https://graph.test/12%2F..%2Fx%3Fy/picture?type=large").size(), 1u);
}

TEST_F(PictureChooser, AProfileWithoutIdLeavesTheSocialChoiceInert) {
    social().setSession(true);
    AvatarMenu& chooser = open();
    // An empty id must count as no profile at all: nothing is stored, no picture file appears and
    // option0 stays dimmed.
    social().answerProfile({.id = "", .name = "", .email = std::nullopt});
    t.h().advance(0.1);
    EXPECT_EQ(stored("playerSocialId"), std::nullopt);
    EXPECT_DOUBLE_EQ(at(chooser, "option0").alpha(), 0.2);
    EXPECT_FALSE(t.documents().exists(AvatarMenu::facebookImagePath));
}

TEST_F(PictureChooser, AnswersAfterTheScreenHasGoneAreDropped) {
    t.h().http().route(HttpMethod::Get, kPictureAddress, FakeHttpClient::Response::bytes(profilePicture()).after(1));
    social().setSession(true);
    open();
    t.h().tap("backBtn");
    ASSERT_EQ(t.app().current_layout, "Menu");
    // The answer comes when the Menu is already open. The 2 seconds that follow are longer than
    // the picture's delay of 1, so a download wrongly begun here would have time to finish and
    // leave its file.
    social().answerProfile({.id = "100001", .name = "", .email = std::nullopt});
    t.h().advance(2);
    EXPECT_EQ(stored("playerSocialId"), std::nullopt);
    EXPECT_FALSE(t.documents().exists(AvatarMenu::facebookImagePath));
}

// [SECTION] Characters and leaving

TEST_F(PictureChooser, TheArrowsStopAtTheFirstAndTheLastCharacter) {
    AvatarMenu& chooser = open();
    EXPECT_EQ(chooser.characterOnShow(), 1);
    t.h().tap("avatarPrev");
    EXPECT_EQ(chooser.characterOnShow(), 1);
    // The fourth tap finds the last character already on show and stays at 4; the arrows do not
    // wrap round to 1.
    for (int expected : {2, 3, 4, 4}) {
        t.h().tap("avatarNxt");
        EXPECT_EQ(chooser.characterOnShow(), expected);
    }
    t.h().tap("avatarPrev");
    EXPECT_EQ(chooser.characterOnShow(), 3);
}

TEST_F(PictureChooser, TheCharacterIsStoredOnlyWhenTheScreenIsLeftByBack) {
    open();
    t.h().tap("avatarNxt");
    t.h().tap("avatarNxt");
    // Leaves by the create button with character 3 on show. That is not the back way, so both the
    // value in memory and the stored one must still be 1.
    t.h().tap("createBtn");
    ASSERT_EQ(t.app().current_layout, "Avatar");
    EXPECT_EQ(t.app().ChosenAvatar, 1);
    EXPECT_EQ(t.store().getInt("ChosenAvatar"), 1);

    // Back in the chooser the stored one shows again; stepping to 3 and leaving by back stores it.
    t.app().addScreen("avatarMenu");
    AvatarMenu& again = *t.chooser();
    t.h().advance(0.1);
    EXPECT_EQ(again.characterOnShow(), 1);
    t.h().tap("avatarNxt");
    t.h().tap("avatarNxt");
    // The back key must store the character just as it takes the player to the Menu, in memory and
    // in the store alike.
    t.h().pressKey(platform::keys::back);
    EXPECT_EQ(t.app().current_layout, "Menu");
    EXPECT_EQ(t.app().ChosenAvatar, 3);
    EXPECT_EQ(t.store().getInt("ChosenAvatar"), 3);
}

TEST_F(PictureChooser, ATurnLaysTheScreenOutAgainWithTheStoredChoice) {
    AvatarMenu& chooser = open();
    // The two taps differ: option1 is stored at once, while the step to character 2 is not. After
    // the turn the tick must therefore be at option1, but the character must be 1 again.
    t.h().tap("option1");
    t.h().tap("avatarNxt");
    t.h().stage().resize(1080, 1920);
    t.h().advance(0.1);
    const platform::DisplayObject& view = *chooser.avatarMenu;
    EXPECT_DOUBLE_EQ(view.scaleX(), 1);
    EXPECT_DOUBLE_EQ(at(chooser, "characterItem").x(), 224.25);
    EXPECT_DOUBLE_EQ(at(chooser, "characterItem").y(), 284.85);
    EXPECT_DOUBLE_EQ(at(chooser, "option1").y(), 1573.35);
    EXPECT_DOUBLE_EQ(at(chooser, "trueIcon").x(), 662.7) << "the tick follows its button";
    EXPECT_EQ(chooser.characterOnShow(), 1) << "the stored character again";

    t.h().stage().resize(1280, 720);
    t.h().advance(0.1);
    // Positions are in the graphic's own units and do not shrink with the stage: a tick at y =
    // 770.1 is drawn at 770.1 * 1280 / 1920 = 513.4, inside the height of 720.
    EXPECT_DOUBLE_EQ(view.scaleX(), 1280.0 / 1920);
    EXPECT_DOUBLE_EQ(at(chooser, "backBtn").x(), 749.8);
    EXPECT_DOUBLE_EQ(at(chooser, "trueIcon").y(), 770.1);
}

TEST_F(PictureChooser, TheSavedAvatarShowsInItsItemAndAnUnreadableOneLeavesItEmpty) {
    platform::BitmapData avatar(400, 400, false, 0xFF1A3A6B);
    t.putFile(AvatarMenu::avatarImagePath, accountstest::pngBytes(avatar));
    AvatarMenu& chooser = open();
    ASSERT_TRUE(chooser.avatarPicture()->_bmp);
    // 390.1 / 400 = 0.97525 shrinks the 400 pixel side to 390.1.
    EXPECT_NEAR(chooser.avatarPicture()->image_scaler, 390.1 / 400, 1e-9) << "covering its box";
    t.h().tap("backBtn");

    // 300 equal bytes are no picture in any format the loader could decode. The file is replaced
    // between the two visits, so the second opening has to read it anew and must leave neither a
    // bitmap nor a child in the holder.
    t.putFile(AvatarMenu::avatarImagePath, std::vector<std::uint8_t>(300, 0x42));
    AvatarMenu& again = open();
    EXPECT_FALSE(again.avatarPicture()->_bmp);
    EXPECT_EQ(again.avatarPicture()->pictureContainer().numChildren(), 0);
    t.h().tap("option1");
    EXPECT_EQ(stored("choosenImage"), "option1") << "the own avatar may be chosen all the same";
}

}  // namespace
