/*
 * Builds the view of a single buddy and answers two questions of a join: which seat is free, and
 * what to say when there is none. `make` assembles a row from library art and a clipped nickname
 * and leaves it offline; `showOnline` can switch it later. The seat search and the messages hold
 * no state, so they need no row and no order of calls.
 */
#include "lobby/HomeBuddies.h"

#include "lobby/HomeInvitations.h"
#include "platform/core/Trace.h"

namespace lobby {

namespace {

constexpr std::string_view kTrace = "home";

// A null parent, a parent that holds no children and a missing child all give null, so callers
// test only the result. The raw pointer does not own the clip.
platform::MovieClip* clipIn(platform::DisplayObject* parent, std::string_view name) {
    auto* container = dynamic_cast<platform::Container*>(parent);
    if (!container) return nullptr;
    return dynamic_cast<platform::MovieClip*>(container->getChildByName(name).get());
}

}  // namespace

std::optional<std::string> drawnNickname(const platform::gsv::Buddy& buddy) {
    auto nickname = buddy.nickname();
    if (!nickname || nickname->empty() || *nickname == "null") return std::nullopt;
    return nickname;
}

std::shared_ptr<BuddyRow> BuddyRow::make(platform::Library& library, const std::string& userName,
                                         const std::string& nickname, int lang) {
    auto art = library.make(kBuddyRowArt);
    if (!art) {
        platform::debugTrace(kTrace, "the library has no buddy row; the buddy gets none");
        return nullptr;
    }
    auto row = std::make_shared<BuddyRow>();
    row->setName(userName);
    row->buddybg = art;
    row->addChild(art);

    auto text = std::make_shared<platform::TextField>();
    text->setName("txtBox");
    platform::TextFormat format;
    format.font = "01_english";
    format.size = kBuddyTextSize;
    format.color = kBuddyTextColor;
    format.align = platform::TextAlign::Left;
    text->setFormat(format);
    text->setMultiline(false);
    text->setWordWrap(false);
    // The text lies over the art, so it must not become the target of taps meant for the row.
    text->setMouseEnabled(false);
    // The nickname is the buddy's own: plain text, never markup, and no longer than the row.
    text->setText(clippedText(nickname, kBuddyNameChars));
    // The padding comes off both sides: a box 300 wide gives a text 280 wide. A box narrower than
    // 20 gives 0, not a negative width.
    if (auto box = art->getChildByName("box")) {
        text->setPosition(box->x() + kBuddyTextPadding, box->y() + kBuddyTextPadding);
        text->setWidth(std::max(0.0, box->width() - 2 * kBuddyTextPadding));
        text->setHeight(std::max(0.0, box->height() - 2 * kBuddyTextPadding));
    }
    row->txtBox = text;
    row->addChild(text);

    if (auto* join = row->joinBtn())
        if (auto* label = clipIn(join, "txtMc")) label->gotoAndStop(lang == 1 ? 1 : 2);
    // Needs `buddybg` set, since the clips are looked up through it. It brings the frames in line
    // with `online_`, which starts false.
    row->showOnline(false);
    return row;
}

platform::MovieClip* BuddyRow::joinBtn() const {
    return clipIn(buddybg.get(), "joinBtn");
}

void BuddyRow::showOnline(bool online) {
    online_ = online;
    const int frame = online ? 1 : 2;
    if (auto* status = clipIn(buddybg.get(), "status")) status->gotoAndStop(frame);
    if (auto* join = joinBtn())
        if (auto* bg = clipIn(join, "bg")) bg->gotoAndStop(frame);
}

std::optional<int> firstFreeSlot(const platform::gsv::Room& room) {
    // The match is exact. With "1ch" holding a name and "2ch" holding "Empty", the result is 2.
    for (int slot = 1; slot <= 4; ++slot)
        if (room.variables.getText(std::to_string(slot) + "ch") == std::optional<std::string>("Empty")) return slot;
    return std::nullopt;
}

JoinMessage joinMessage(JoinRefusal refusal, int lang) {
    const bool english = lang == 1;
    switch (refusal) {
        case JoinRefusal::RoomGone:
            if (english) return {"Message", "Table session ended", "ok"};
            return {"تنبيه", "لقد انتهت اللعبة ولايمكنك الانضمام اليها", "موافق"};
        case JoinRefusal::BuddyAtHome:
            if (english) return {"Message", "Your friend is online but doesn't joined a table yet!!", "ok"};
            return {"تنبيه", "صديقك الان غير منضم لاي لعبة", "موافق"};
        case JoinRefusal::TableFull:
            if (english) return {"Sorry", "The table is full!!", "ok"};
            return {"نتيجة البحث", "اللعبة مكتملة حالياً .. لايمكن اضافة لاعب جديد اليها", "موافق"};
    }
    // Reached only by a value outside the enum; all three strings are then empty.
    return {};
}

}  // namespace lobby
