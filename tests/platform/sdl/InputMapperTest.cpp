// Window events reaching the stage: clicks and touches through the app's scaling, keys through the keyboard sink,
// text to the sink, and window resizes.

#include "platform/sdl/InputMapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Loop.h"
#include "platform/display/Container.h"
#include "platform/display/Stage.h"

namespace {

using namespace platform;

// The filled rectangle gives the container an area that can be hit; its name lets the tests tell
// which object an event was aimed at.
std::shared_ptr<Container> plate(const std::string& name, double w, double h) {
    auto c = std::make_shared<Container>();
    c->setName(name);
    c->graphics().beginFill(0x333333);
    c->graphics().drawRect(0, 0, w, h);
    return c;
}

// A stage in window pixels with content scaled by half, as the app scales its design to a small window: a panel
// at design (200, 100) holding a button at (40, 40) of 100 x 50.
class InputMapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        content->setScale(0.5);
        panel->setPosition(200, 100);
        button->setPosition(40, 40);
        panel->addChild(button);
        content->addChild(panel);
        stage->addChild(content);
        // The panel's handler also hears clicks that bubble up from the button, so it records the
        // target's name: "panel<-okBtn" for a click on the button, "panel<-panel" for one on the
        // panel itself.
        connections += panel->on(events::click, [this](Event& e) { clicks.push_back("panel<-" + e.target->name()); });
        connections += button->on(events::click, [this](Event&) { clicks.push_back("button"); });
        connections += stage->on(events::keyDown, [this](Event& e) { keys.push_back(e.keyCode); });
    }

    SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    SDL_Event finger(Uint32 type, SDL_FingerID id, double x, double y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        // SDL gives touch positions as fractions of the window, so pixels are divided by the
        // stage's size: x = 145 of 400 becomes 0.3625. The mapper has to multiply them back.
        e.tfinger.x = static_cast<float>(x / stage->stageWidth());
        e.tfinger.y = static_cast<float>(y / stage->stageHeight());
        return e;
    }
    SDL_Event key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        return e;
    }
    void clickAt(int x, int y) {
        mapper.handle(mouse(SDL_MOUSEBUTTONDOWN, x, y));
        mapper.handle(mouse(SDL_MOUSEBUTTONUP, x, y));
    }

    Loop loop{Loop::Clock::Virtual};
    // The order of these members matters: the stage is built on the loop and the mapper on the
    // stage, so each must follow what it uses.
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop, 400, 300);
    std::shared_ptr<Container> content = std::make_shared<Container>();
    std::shared_ptr<Container> panel = plate("panel", 300, 200);
    std::shared_ptr<Container> button = plate("okBtn", 100, 50);
    InputMapper mapper{*stage};
    std::vector<std::string> clicks;
    std::vector<int> keys;
    // Declared last and so destroyed first, while the vectors its handlers write to still exist.
    Connections connections;
};

TEST_F(InputMapperTest, ClickReachesTheDeepestTappableChildThroughTheScale) {
    // The button's design centre (200 + 40 + 50, 100 + 40 + 25) halved.
    clickAt(145, 82);
    // The exact centre is (145, 82.5); row 82 is design row 164, well inside the button's 140 to
    // 190. The button hears the click before its parent does.
    EXPECT_EQ(clicks, (std::vector<std::string>{"button", "panel<-okBtn"}));
}

TEST_F(InputMapperTest, ClickBesideTheButtonReachesThePanelOnly) {
    clickAt(110, 60);  // design (220, 120): on the panel, left of the button
    EXPECT_EQ(clicks, (std::vector<std::string>{"panel<-panel"}));
    clicks.clear();
    // This is design (600, 500), while the panel ends at (500, 300).
    clickAt(300, 250);  // outside the panel
    EXPECT_TRUE(clicks.empty());
}

TEST_F(InputMapperTest, EventsPushedThroughSdlsQueueArriveTheSameWay) {
    SDL_Event down = mouse(SDL_MOUSEBUTTONDOWN, 145, 82);
    SDL_Event up = mouse(SDL_MOUSEBUTTONUP, 145, 82);
    // Empties the queue first, so that events left from SDL's start or an earlier test do not
    // reach the mapper.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative number on
    // failure, so the test asks for exactly 1.
    ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
    ASSERT_EQ(SDL_PushEvent(&up), 1) << SDL_GetError();
    SDL_Event e;
    while (SDL_PollEvent(&e)) mapper.handle(e);
    EXPECT_EQ(clicks, (std::vector<std::string>{"button", "panel<-okBtn"}));
}

TEST_F(InputMapperTest, PressAndReleaseOnDifferentObjectsIsNoClick) {
    mapper.handle(mouse(SDL_MOUSEBUTTONDOWN, 145, 82));
    mapper.handle(mouse(SDL_MOUSEMOTION, 300, 250));
    mapper.handle(mouse(SDL_MOUSEBUTTONUP, 300, 250));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(InputMapperTest, RightButtonAndTouchCopiesOfTheMouseAreIgnored) {
    SDL_Event right = mouse(SDL_MOUSEBUTTONDOWN, 145, 82);
    right.button.button = SDL_BUTTON_RIGHT;
    EXPECT_EQ(mapper.handle(right), InputMapper::Outcome::Ignored);
    SDL_Event copy = mouse(SDL_MOUSEBUTTONDOWN, 145, 82);
    // SDL can also report a touch as a mouse event carrying this id. The finger event is handled
    // already, so taking the copy too would make one tap count twice.
    copy.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_EQ(mapper.handle(copy), InputMapper::Outcome::Ignored);
    copy.type = SDL_MOUSEBUTTONUP;
    mapper.handle(copy);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(InputMapperTest, FirstFingerTapsAtWindowCoordinatesAndOthersAreIgnored) {
    mapper.handle(finger(SDL_FINGERDOWN, 7, 145, 82));
    // Finger 8 goes down and up while finger 7 is still held; it must neither end the press of
    // finger 7 nor move it off the button.
    mapper.handle(finger(SDL_FINGERDOWN, 8, 300, 250));  // a second finger lands elsewhere
    mapper.handle(finger(SDL_FINGERUP, 8, 300, 250));
    mapper.handle(finger(SDL_FINGERUP, 7, 145, 82));
    EXPECT_EQ(clicks, (std::vector<std::string>{"button", "panel<-okBtn"}));
}

TEST_F(InputMapperTest, KeysGetTheRuntimesCodes) {
    struct Case {
        SDL_Keycode sym;
        int code;
    };
    // Before "::" the compiler looks for namespaces and types, so keys::back is the platform's
    // constant, although the fixture has a vector called keys. Letters arrive as capitals: SDLK_a
    // is 97 and the code expected is 65.
    const Case cases[] = {{SDLK_ESCAPE, keys::back},
                          {SDLK_AC_BACK, keys::back},
                          {SDLK_RETURN, keys::enter},
                          {SDLK_KP_ENTER, keys::enter},
                          {SDLK_BACKSPACE, 8},
                          {SDLK_a, 'A'},
                          {SDLK_7, '7'},
                          {SDLK_LEFT, 37},
                          {SDLK_DOWN, 40}};
    for (const Case& c : cases) {
        keys.clear();
        mapper.handle(key(SDL_KEYDOWN, c.sym));
        EXPECT_EQ(keys, std::vector<int>{c.code}) << SDL_GetKeyName(c.sym);
    }
    keys.clear();
    // A key without a code of its own is dropped and does not reach the stage as some placeholder
    // number.
    EXPECT_EQ(mapper.handle(key(SDL_KEYDOWN, SDLK_F13)), InputMapper::Outcome::Ignored);
    EXPECT_TRUE(keys.empty());
}

class TakingSink : public KeyboardSink {
public:
    bool textInput(const std::string& utf8) override {
        typed += utf8;
        return true;
    }
    // True means the key was taken and the stage does not hear of it; false passes it on. Keys are
    // recorded either way, so the tests see what was offered.
    bool keyDown(int keyCode) override {
        seen.push_back(keyCode);
        return keyCode != keys::back;  // a text input leaves the back key to the app
    }
    std::string typed;
    std::vector<int> seen;
};

TEST_F(InputMapperTest, KeyboardSinkTakesKeysFirstAndTheStageGetsTheRest) {
    TakingSink sink;
    mapper.setKeyboardSink(&sink);
    mapper.handle(key(SDL_KEYDOWN, SDLK_a));
    mapper.handle(key(SDL_KEYDOWN, SDLK_ESCAPE));
    EXPECT_EQ(sink.seen, (std::vector<int>{'A', keys::back}));
    // The letter was taken by the sink, so the back key is the one that reached the stage.
    EXPECT_EQ(keys, std::vector<int>{keys::back});

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Two characters of two bytes each in UTF-8. The sink must receive the same four bytes,
    // neither cut nor converted.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "\xD8\xB3\xD9\x84");
    mapper.handle(text);
    EXPECT_EQ(sink.typed, "\xD8\xB3\xD9\x84");

    // The sink is local to this test and goes before the fixture's mapper, so it has to be
    // detached. Afterwards the letter that it took earlier goes to the stage.
    mapper.setKeyboardSink(nullptr);
    mapper.handle(key(SDL_KEYDOWN, SDLK_a));
    EXPECT_EQ(keys, (std::vector<int>{keys::back, 'A'}));
}

TEST_F(InputMapperTest, WindowSizeChangeResizesTheStageOnce) {
    int resizes = 0;
    connections += stage->on(events::resize, [&](Event&) { ++resizes; });
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 1080;
    e.window.data2 = 1920;
    EXPECT_EQ(mapper.handle(e), InputMapper::Outcome::Resized);
    EXPECT_EQ(stage->stageWidth(), 1080);
    EXPECT_FALSE(stage->landscape());
    // The stage already has this size, so the event asks for no more than a redraw, and the resize
    // handler must not run a second time.
    EXPECT_EQ(mapper.handle(e), InputMapper::Outcome::Exposed) << "the same size again is no resize";
    EXPECT_EQ(resizes, 1);
}

TEST_F(InputMapperTest, HandlerThatThrowsDoesNotEscape) {
    // The handler runs within the mapper's call, so an exception that it lets through would end up
    // in the code feeding it events.
    connections += button->on(events::mouseDown, [](Event&) { throw std::runtime_error("boom"); });
    EXPECT_NO_THROW(mapper.handle(mouse(SDL_MOUSEBUTTONDOWN, 145, 82)));
}

}  // namespace
