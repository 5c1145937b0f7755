#pragma once
// The table's prepared clips that carry operations of their own: the buttons and the over/under indicator with
// their resize forms, the frames whose decor is drawn to any size, the bid and Dash panels that fit their content,
// and the chat banner. Each is registered in the library under the class name its art has (table.json), so that
// `Library::make` builds it with its children in place.
//
// Index:
//   [SECTION] Buttons
//   [SECTION] Frames
//   [SECTION] Phase panels
//   [SECTION] Chat banner
//   [SECTION] End-of-game summary
//   [SECTION] Registration

#include <memory>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "table/TableLayout.h"

namespace table {

// [SECTION] Buttons

// btn_settings, btn_score, btn_help, btn_last_trick and btn_chat.
class ResizeButton : public platform::Button {
public:
    // `hover` and `border` become w x h; `icon` takes the uniform scale h / 106 and is centred in w x h.
    void resize_btn(double w, double h);
    void onBuilt() override;

protected:
    std::shared_ptr<platform::DisplayObject> part(std::string_view name) const;
};

// The chat button sizes itself to 40 x 30 when it is first shown; the table's layout gives it its size after that.
class ChatButton : public ResizeButton {
public:
    void onBuilt() override;

private:
    platform::Connection firstShown_;
};

// btn_share.
class ShareButton : public ResizeButton {
public:
    // `border` becomes w x h; `icon` takes the uniform scale 0.6 x min(w / 41.1, h / 52.9), centred in w x h.
    void resize_btnP(double w, double h);
};

// overUnder: `icon.txt` shows the four calls added minus 13.
class OverUnderButton : public ResizeButton {
public:
    // Portrait form: `border` becomes w x h; `icon` takes the uniform scale w / 165, centred in w x h.
    void resize_btnP(double w, double h);
    // Landscape form: `border` and `icon` both take the uniform scale w / 165; `icon` is centred in the border.
    void resize_btnL(double w);
};

// [SECTION] Frames

// What a frame's decor looks like: the wooden frame around the screen, or the quieter frame of the play area.
enum class DecorStyle { ScreenFrame, PlayArea };

// home_top_border2: the frame around the screen and the play-area frame.
class home_top_border2 : public platform::MovieClip {
public:
    void setStyle(DecorStyle style) { style_ = style; }
    // `decor` becomes w x h: it is drawn anew at that size, so that its lines keep their width at any shape.
    void resize_decors(double w, double h);
    void onBuilt() override;

private:
    DecorStyle style_ = DecorStyle::ScreenFrame;
    std::shared_ptr<platform::Container> decor_;
};

// [SECTION] Phase panels

// panel_bid and panel_dash_call: `panel_content` takes the uniform scale that fits its design size into w x h.
class PhasePanel : public platform::MovieClip {
public:
    explicit PhasePanel(double contentWidth = design::kBidContentWidth,
                        double contentHeight = design::kBidContentHeight)
        : contentWidth_(contentWidth), contentHeight_(contentHeight) {}
    void resize_panel(double w, double h);
    platform::Container* content() const;

private:
    double contentWidth_;
    double contentHeight_;
};

// [SECTION] Chat banner

// chatNotify: the banner strip `bg` and its body `bdy` (the sender's picture, name and message).
class chatNotify : public platform::MovieClip {
public:
    // `bg` and `bdy` take the uniform scale min(w, h) / 1080; `bg` is w wide at (0, 0) and `bdy` is centred
    // across at y 0.
    void resize(double w, double h);
};

// [SECTION] End-of-game summary

// BolaEnd: the summary panel over a veil that dims everything beneath it. The veil is not part of the summary's
// size: the table scales the summary against its natural size, and its bounds are those of the panel alone.
class BolaEnd : public platform::MovieClip {
public:
    // The veil covers `area`, given in the coordinates of the summary's parent.
    void veilArea(const platform::Rect& area);
    platform::DisplayObject* veil() const;

    platform::Rect getBounds(const platform::DisplayObject* space = nullptr) const override;
};

// [SECTION] Registration

// The clip classes above, and the chat banner's picture holder, under their art's class names. Safe to call again.
void registerTableClips();

}  // namespace table
