/*
 * Sends the player's smileys and nudges to the table room and plays those that arrive on the seat
 * panels. SendSmile only issues a request and, for a smiley, turns the panel taps off; the
 * animation starts when ActivateSmile gets the message, and end() takes it down and gives the taps
 * back to its sender. A Smile in running_ ties together one animation's holder, face, connections
 * and timer, while the slots per chair refer to the latest from that chair. Chairs are seat
 * numbers shared by the table, panels are positions as one player sees them, and targetPanel
 * converts between them.
 */
#include "social/TableSmileIcons.h"

#include "platform/core/Trace.h"
#include "platform/library/Library.h"
#include "shell/PictureHolder.h"
#include "shell/PictureHolders.h"

namespace social {

namespace {
constexpr std::string_view kArea = "social";

// The chair or panel "0".."3" of a reply, or -1.
int seatDigit(const std::optional<std::string>& text) {
    // Exactly one character is accepted, so "", "12" and "-1" all give -1, and any other result
    // can index the four slots directly.
    if (!text || text->size() != 1 || (*text)[0] < '0' || (*text)[0] > '3') return -1;
    return (*text)[0] - '0';
}

// The picture address of a seat's picture text: the part before the last "&" (the player's id follows it). Only
// web addresses are peers' pictures.
std::string pictureOf(const std::string& pictureText) {
    // Splitting at the last ampersand keeps those that belong to the address: a text ending in
    // "?a=1&b=2&77" yields an address ending in "?a=1&b=2".
    const auto amp = pictureText.rfind('&');
    std::string address = amp == std::string::npos ? pictureText : pictureText.substr(0, amp);
    if (!address.starts_with("http://") && !address.starts_with("https://")) return {};
    return address;
}

void registerFaceHolder() {
    // The static's initializer runs on the first call only, so later table objects do not register
    // the holder again.
    static const bool registered = [] {
        // The face of a smiley or nudge: a 100 x 100 box, never enlarged, the last picture removed.
        shell::registerPictureHolder("face_img_holder", {.targetWidth = 100,
                                                         .targetHeight = 100,
                                                         .fit = shell::Fit::ShrinkToWidth,
                                                         .previous = shell::Previous::RemovedAtRequest,
                                                         .source = shell::PictureSource::Peers});
        return true;
    }();
    (void)registered;
}

void removeFromParent(platform::DisplayObject* object) {
    if (object && object->parent()) object->parent()->removeChild(object);
}
}  // namespace

// One smiley or nudge under way on one panel.
struct TableSmileIcons::Smile {
    // A chair, which selects the loader and face slots; the panel below it is a position already
    // converted by targetPanel.
    int from = 0;
    int panel = 0;
    bool nudge = false;
    std::shared_ptr<platform::AnimationHolder> holder;
    std::shared_ptr<platform::MovieClip> face;
    platform::Connections connections;
    // The pending call that ends this smile: the end of the shake for a nudge, the grace after the
    // last frame for a smiley; 0 while none was set.
    platform::CallId overdue = 0;
    bool ended = false;
};

TableSmileIcons::TableSmileIcons(const platform::Services& services, SmileTable table)
    : services_(services), table_(std::move(table)) {
    registerFaceHolder();
}

TableSmileIcons::~TableSmileIcons() {
    // The handlers hold a bare pointer to this object, and the holders they listen to may still be
    // on a panel after it is gone. Dropping the connections keeps a late signal from reaching it.
    for (auto& smile : running_) smile->connections.clear();
}

int TableSmileIcons::targetPanel(int from, int to, int myChair) {
    // The target is a panel as the sender sees it, so from + to is the chair meant, and
    // subtracting myChair turns it into this player's view. With from 0, to 1 and myChair 3 the
    // sum is -2, which the added 4 brings to panel 2; the remainder alone would stay negative.
    return (((from + to - myChair) % 4) + 4) % 4;
}

// Returns a reference so that callers can assign the slot. The chair must be 0 to 3, which callers
// ensure through seatDigit.
std::shared_ptr<platform::AnimationHolder>& TableSmileIcons::loaderSlot(int chair) {
    std::array<std::shared_ptr<platform::AnimationHolder>*, 4> slots{&_loader0, &_loader1, &_loader2, &_loader3};
    return *slots[static_cast<std::size_t>(chair)];
}

std::shared_ptr<platform::MovieClip>& TableSmileIcons::faceSlot(int chair) {
    std::array<std::shared_ptr<platform::MovieClip>*, 4> slots{&nudgeFace0, &nudgeFace1, &nudgeFace2, &nudgeFace3};
    return *slots[static_cast<std::size_t>(chair)];
}

void TableSmileIcons::setPanelTaps(bool on) {
    panelTaps_ = on;
    // A wait left running would later turn the taps on in the middle of the next smiley, so it
    // ends with whatever brings them back.
    if (on && echoWait_) {
        services_.loop().cancel(echoWait_);
        echoWait_ = 0;
    }
}

// [SECTION] Sending

void TableSmileIcons::SendSmile() {
    const int chair = table_.myChair ? table_.myChair() : -1;
    if (chair < 0 || chair > 3 || seatDigit(tempto) < 0) {
        platform::debugTrace(kArea, "SendSmile: no seat to send from or to (chair " + std::to_string(chair) +
                                        ", panel \"" + tempto + "\"); nothing sent");
        return;
    }
    platform::gsv::Client* client = table_.client ? table_.client() : nullptr;
    platform::gsv::GsvObject request;
    request.putInt("SmileNumber", ChosenSmile)
        .putText("SmileFrom", std::to_string(chair))
        .putText("SmileTo", tempto)
        .putInt("catgr", ChosenImage);
    if (!client || !client->sendExtensionRequest("SendSmile", std::move(request))) {
        platform::debugTrace(kArea, "SendSmile: no table room is joined; nothing sent");
        return;
    }
    // Reached only after a successful send, so a failed one leaves the taps as they were. A nudge
    // does not block them.
    if (ChosenImage == 0) return;
    setPanelTaps(false);
    echoWait_ = services_.loop().callLater(lifetime_.token(), kEchoWait, [this] {
        // Cleared first, so that setPanelTaps does not try to cancel the call that is running now.
        echoWait_ = 0;
        platform::debugTrace(kArea, "the echo of the own smiley did not come; the panel taps are back");
        setPanelTaps(true);
    });
}

// [SECTION] Receiving

std::shared_ptr<platform::MovieClip> TableSmileIcons::makeFace(int chair) {
    auto face = services_.library().make("faceImg");
    // An empty clip stands in for a missing library part, so callers always get a face they can
    // add and remove.
    if (!face) face = std::make_shared<platform::MovieClip>();
    face->setName("faceImg");
    auto* holder = dynamic_cast<shell::PictureHolder*>(face->getChildByName("imgMc").get());
    platform::gsv::Client* client = table_.client ? table_.client() : nullptr;
    const auto room = client ? client->lastJoinedRoom() : std::nullopt;
    if (!holder || !room) return face;
    // The room variables count seats from 1: chair 0 reads "1i" and chair 3 reads "4i".
    const auto pictureText = room->variables.getText(std::to_string(chair + 1) + "i");
    if (!pictureText) return face;
    if (const std::string address = pictureOf(*pictureText); !address.empty()) {
        holder->attach(services_);
        holder->load_image(address);
    }
    return face;
}

void TableSmileIcons::ActivateSmile(const platform::gsv::GsvObject& params) {
    const auto number = params.getInt("SmileNumber");
    const auto category = params.getInt("catgr");
    const int from = seatDigit(params.getText("SmileFrom"));
    const int to = seatDigit(params.getText("SmileTo"));
    // All checks come before the first change, so a dropped message leaves nothing to undo.
    if (!number || !category || from < 0 || to < 0) {
        platform::debugTrace(kArea, "\"GetSmile\" with missing, mistyped or out-of-range keys; dropped");
        return;
    }
    if (!smileList.names(*category, *number)) {
        platform::debugTrace(kArea, "\"GetSmile\" names no smiley of the list (category " + std::to_string(*category) +
                                        ", item " + std::to_string(*number) + "); dropped");
        return;
    }
    const int myChair = table_.myChair ? table_.myChair() : -1;
    // Without a chair of its own, this player sees the table as chair 0 does.
    const int panelIndex = targetPanel(from, to, myChair < 0 ? 0 : myChair);
    platform::Container* panel = table_.panel ? table_.panel(panelIndex) : nullptr;
    if (!panel) {
        platform::debugTrace(kArea, "\"GetSmile\": no seat panel " + std::to_string(panelIndex) + "; dropped");
        return;
    }

    auto smile = std::make_shared<Smile>();
    smile->from = from;
    smile->panel = panelIndex;
    smile->nudge = *category == 0;
    smile->holder = std::make_shared<platform::AnimationHolder>();
    smile->holder->setName(std::to_string(from));
    smile->holder->setScale(kHolderScale);
    smile->face = makeFace(from);
    // A second smiley from the same chair takes over the slot while the first plays on, kept alive
    // by running_.
    loaderSlot(from) = smile->holder;
    faceSlot(from) = smile->face;
    panel->addChild(smile->holder);
    panel->addChild(smile->face);
    running_.push_back(smile);
    // The echo of the own smiley has come: its end, not the wait, brings the taps back.
    if (from == myChair && !smile->nudge && echoWait_) {
        services_.loop().cancel(echoWait_);
        echoWait_ = 0;
    }

    // The smile owns connections whose handlers refer back to it; a shared pointer in them would
    // form a cycle and keep it alive.
    std::weak_ptr<Smile> weak = smile;
    auto endThis = [this, weak] {
        if (auto s = weak.lock()) end(s);
    };
    if (smile->nudge) {
        VibratePanel(panelIndex);
        // Panel 0 is the player's own seat, so the device vibrates only for a nudge aimed at this
        // player.
        if (panelIndex == 0) vibrate();
        // The face goes with the shake's end, whether the panel shook or not.
        smile->overdue = services_.loop().callLater(lifetime_.token(), kShakeStep * kShakeMoves,
                                                    [this, panelIndex] { removeFaceImg(panelIndex); });
        return;
    }
    // Guarded by the connections, which the smile owns and this object clears before it goes.
    smile->connections += smile->holder->complete.connect([this, weak] {
        auto s = weak.lock();
        if (!s || s->ended) return;
        s->holder->start();
        // A fallback for an animation whose ended signal does not come; end() cancels it when the
        // signal arrives first.
        s->overdue = services_.loop().callLater(lifetime_.token(), s->holder->length() + kEndGrace, [this, weak] {
            if (auto late = weak.lock()) {
                platform::debugTrace(kArea, "a smiley did not end on its last frame; ended");
                end(late);
            }
        });
    });
    smile->connections += smile->holder->error.connect([endThis](const std::string&) { endThis(); });
    smile->connections += smile->holder->ended.connect(endThis);
    // Loading starts after the handlers are connected, so a result reported at once is not missed.
    smile->holder->load(services_.loop(), SmileList::animationPath(*category, *number));
}

// [SECTION] Ends

// By value: the caller's pointer may be the list's own element, which the erase below moves over.
void TableSmileIcons::end(std::shared_ptr<Smile> smile) {
    // The ended signal, an error, the timer and DeleteLoader can all lead here; only the first
    // takes effect.
    if (smile->ended) return;
    smile->ended = true;
    if (smile->overdue) services_.loop().cancel(smile->overdue);
    // Only what this smile put there goes; a panel that no longer holds it keeps what it has.
    removeFromParent(smile->holder.get());
    removeFromParent(smile->face.get());
    // The slot may already hold a newer smile from this chair, which must stay.
    if (loaderSlot(smile->from) == smile->holder) loaderSlot(smile->from) = nullptr;
    if (faceSlot(smile->from) == smile->face) faceSlot(smile->from) = nullptr;
    const int myChair = table_.myChair ? table_.myChair() : -1;
    if (!smile->nudge && smile->from == myChair) setPanelTaps(true);
    std::erase(running_, smile);
}

void TableSmileIcons::DeleteLoader(const std::string& name) {
    const int chair = seatDigit(name);
    if (chair < 0) return;
    for (auto it = running_.rbegin(); it != running_.rend(); ++it) {
        // Searches from the newest, and returns at once because end() erases from the list being
        // walked.
        if ((*it)->from == chair && !(*it)->nudge) return end(*it);
    }
    // With no smiley running, the slot is still emptied and the player's own taps still come back.
    loaderSlot(chair) = nullptr;
    if (chair == (table_.myChair ? table_.myChair() : -1)) setPanelTaps(true);
}

void TableSmileIcons::removeFaceImg(int panel) {
    for (const auto& smile : running_) {
        // The oldest nudge on the panel goes first, matching the order in which their equal delays
        // run out.
        if (smile->nudge && smile->panel == panel) return end(smile);
    }
}

// [SECTION] Shake and vibration

void TableSmileIcons::VibratePanel(int panel) {
    platform::Container* target = table_.panel ? table_.panel(panel) : nullptr;
    if (!target || !table_.restingX) return;
    const double rest = table_.restingX(panel);
    // Only a panel at rest shakes; one moving already (another shake) is left to it.
    if (target->x() != rest) return;
    auto shared = target->shared_from_this();
    auto& ids = shakes_[static_cast<std::size_t>(panel)];
    ids.clear();
    for (int k = 0; k < kShakeMoves; ++k) {
        // The moves alternate around the resting place and the last returns to it: four moves
        // would go to plus, minus, plus, then rest. Each is delayed by the steps before it, so
        // they run one after another.
        const double x = k == kShakeMoves - 1 ? rest : (k % 2 == 0 ? rest + kShakeOffset : rest - kShakeOffset);
        ids.push_back(services_.tweens().to(shared, kShakeStep, {.x = x}, {.delay = kShakeStep * k}));
    }
}

void TableSmileIcons::stopShake(int panel) {
    for (platform::TweenId id : shakes_[static_cast<std::size_t>(panel)]) services_.tweens().kill(id);
    shakes_[static_cast<std::size_t>(panel)].clear();
}

void TableSmileIcons::layoutChanged() {
    for (int panel = 0; panel < 4; ++panel) {
        // The ids stay listed after a shake has run out, so this can be true for a still panel,
        // which is then just set to its resting place.
        const bool shaking = !shakes_[static_cast<std::size_t>(panel)].empty();
        stopShake(panel);
        platform::Container* target = table_.panel ? table_.panel(panel) : nullptr;
        // The tweens are stopped before this, or they would carry the panel on towards positions
        // of the old layout.
        if (shaking && target && table_.restingX) target->setX(table_.restingX(panel));
    }
}

void TableSmileIcons::vibrate() {
    platform::Vibration& vibration = services_.vibration();
    if (vibration.supported()) vibration.vibrate(kVibration);
}

}  // namespace social
