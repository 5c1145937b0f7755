#pragma once
// Smileys and nudges between the seats of an online table. A tap on a seat's picture opens the table's picker,
// whose choice `SendSmile` sends to the table's room; the server's "GetSmile" echo reaches every player, the sender
// included, and `ActivateSmile` shows it on the panel that shows the target chair: a smiley plays its animation
// there with the sender's face, a nudge shakes that panel for 1.2 s (and vibrates the target's own device).
//
// Each smiley and nudge is an object of its own (holder, face, end), so that an end removes only its own holder and
// face and cuts nothing short; the slots `_loader0`..`_loader3` and `nudgeFace0`..`nudgeFace3` hold each sender
// chair's newest. An animation that fails to load, or has not ended 1 s after its length, ends as if its last frame
// had come. The sender's panel taps are off from a smiley's send until that smiley has ended on the sender's own
// screen, or until 5 s have passed without its echo.

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Services.h"
#include "platform/core/Signal.h"
#include "platform/display/Container.h"
#include "platform/display/MovieClip.h"
#include "platform/gsv/GsvClient.h"
#include "platform/gsv/GsvObject.h"
#include "platform/library/AnimationHolder.h"
#include "platform/tween/Tweener.h"
#include "social/SmileList.h"

namespace social {

// What the smileys reach of their table screen.
struct SmileTable {
    std::function<platform::Container*(int panel)> panel;  // seat panel 0..3, null for any other
    std::function<double(int panel)> restingX;             // the panel's x after the last layout
    std::function<int()> myChair;                          // the local chair, -1 while none
    std::function<platform::gsv::Client*()> client;        // the game-server client, null while none
};

class TableSmileIcons {
public:
    static constexpr double kHolderScale = 3;
    static constexpr platform::Seconds kShakeStep = 0.1;
    static constexpr double kShakeOffset = 5;
    static constexpr int kShakeMoves = 12;
    static constexpr std::chrono::milliseconds kVibration{2000};
    // How long past its length an animation may run before it is ended.
    static constexpr platform::Seconds kEndGrace = 1;
    // How long the sender waits for the echo of its own smiley before its taps come back.
    static constexpr platform::Seconds kEchoWait = 5;

    TableSmileIcons(const platform::Services& services, SmileTable table);
    ~TableSmileIcons();
    TableSmileIcons(const TableSmileIcons&) = delete;
    TableSmileIcons& operator=(const TableSmileIcons&) = delete;

    // Sends the choice of the picker (`ChosenSmile`, `ChosenImage`, aimed at `tempto`) from the local chair as
    // "SendSmile"; a smiley (category above 0) turns the panel taps off until it has come back and ended.
    void SendSmile();
    // Shows one "GetSmile" reply. A reply with missing or mistyped keys, chairs other than "0".."3", or a category
    // or item that the list does not name is dropped with a trace.
    void ActivateSmile(const platform::gsv::GsvObject& params);
    // Shakes panel `panel` in twelve 0.1 s moves of 5 units, only from its resting x.
    void VibratePanel(int panel);
    // The end of a nudge on panel `panel`: the face of its oldest nudge goes.
    void removeFaceImg(int panel);
    // 2000 ms of vibration where the device has it.
    void vibrate();
    // The end of sender chair `name`'s newest smiley ("0".."3"; any other text does nothing).
    void DeleteLoader(const std::string& name);
    // A layout pass has placed the panels at their new resting x: running shakes end there.
    void layoutChanged();

    // Whether the seat pictures open the picker.
    bool panelTapsOn() const { return panelTaps_; }
    // The panel 0..3 that shows the target of a smiley from chair `from` to panel `to` of the sender's screen.
    static int targetPanel(int from, int to, int myChair);

    // The list the picker shows and the replies are checked against, and the packaged file it is read from.
    SmileList smileList;
    std::filesystem::path listFile = platform::AnimationHolder::assetsFolder() / kSmileListPath;

    int ChosenSmile = -1;
    int ChosenImage = 0;
    std::string tempto;
    std::shared_ptr<platform::AnimationHolder> _loader0, _loader1, _loader2, _loader3;
    std::shared_ptr<platform::MovieClip> nudgeFace0, nudgeFace1, nudgeFace2, nudgeFace3;

private:
    struct Smile;
    std::shared_ptr<platform::AnimationHolder>& loaderSlot(int chair);
    std::shared_ptr<platform::MovieClip>& faceSlot(int chair);
    std::shared_ptr<platform::MovieClip> makeFace(int chair);
    void end(std::shared_ptr<Smile> smile);
    void setPanelTaps(bool on);
    void stopShake(int panel);

    const platform::Services& services_;
    SmileTable table_;
    bool panelTaps_ = true;
    platform::CallId echoWait_ = 0;
    std::vector<std::shared_ptr<Smile>> running_;
    std::array<std::vector<platform::TweenId>, 4> shakes_;
    platform::Lifetime lifetime_;
};

}  // namespace social
