#pragma once
// The app on the test services with Home on display, logged in to a recording game-server client: taps by part,
// the parts by path, what the client sent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/Home.h"
#include "platform/gsv/RecordingGsvClient.h"
#include "platform/native/RecordingDialogs.h"
#include "shell/ShellApp.h"

namespace hometest {

namespace gsv = platform::gsv;

class HomeApp {
public:
    // Settled: a second after "homeChat" was joined, when the lobby has armed the play buttons and searched.
    enum class Road { JustJoined, Settled };
    explicit HomeApp(int width = 1920, int height = 1080, int lang = 1, Road road = Road::Settled) : t(width, height) {
        t.start();
        h().advance(0.001);
        app().setLanguage(lang);
        h().dialogs().clear();
        app().playerFbId = "dev1";
        app().playerFbName = "Nora";
        app().addScreen("Home");
        auto& c = *h().gsv();
        c.push(gsv::ConfigLoaded{});
        c.push(gsv::ConnectionResult{true, {}});
        c.push(gsv::LoginOk{gsv::User{11, "dev1"}, "myOrvantaDemo", {}});
        gsv::Room lobbyRoom;
        lobbyRoom.id = 1;
        lobbyRoom.name = "homeChat";
        c.push(gsv::RoomJoined{lobbyRoom});
        h().advance(0);
        if (road == Road::Settled) h().advance(1.01);
        h().sounds().clear();
    }

    support::ServicesHarness& h() { return t.harness; }
    shell::orvanta_web9& app() { return *t.app; }
    lobby::Home* home() { return app().screenAs<lobby::Home>("home"); }
    gsv::RecordingClient* client() { return h().gsv(); }

    // A part of Home's clip `clip` by path.
    platform::MovieClip* part(const std::shared_ptr<platform::MovieClip>& clip, std::string_view path) {
        return lobby::Home::partOf(clip, path);
    }
    // A tap at the centre of the object, through the stage's hit test: whatever lies on top there takes it.
    void tapOn(const platform::DisplayObject* object) {
        ASSERT_NE(object, nullptr);
        const platform::Rect box = object->getBounds(&h().stage());
        h().tapAt(box.x + box.width / 2, box.y + box.height / 2);
    }
    void tapCreate() { tapOn(part(home()->create_table_mc, "user.btn_table_create")); }
    void tapQuickPlay() { tapOn(part(home()->create_table_mc, "user.btn_table_play")); }
    // A tap on the dimmer where no dialog covers it.
    void tapDimmer() { h().tapAt(8, 8); }
    void tapBar(std::string_view button) { tapOn(part(home()->homeBarMc, button)); }
    void tapDialog(std::string_view name) { tapOn(part(home()->_TableSettings->tableStngBG, name)); }
    std::vector<std::string> sent() { return client() ? client()->requestNames() : std::vector<std::string>{}; }
    std::size_t searches() { return client() ? client()->sent<gsv::FindRoomsRequest>().size() : 0; }

    shelltest::ShellApp t;
};

}  // namespace hometest
