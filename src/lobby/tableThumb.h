#pragma once
// One row of Home's tables list: the prepared row art (`tableTemplateMc`) as its first child, with four name fields
// of its own laid over the art's name places, since the art's own fields are shrunk away. Names and the table's
// name are shown as plain text, clipped, whatever markup they carry.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Signal.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace platform {
class Library;
}

namespace lobby {

class tableThumb : public platform::Container {
public:
    // The art symbol of a row.
    static constexpr std::string_view kTemplate = "tableTemplateMc";
    // Longest name and table name shown, in characters; longer ones are cut.
    static constexpr std::size_t kNameLimit = 24;
    static constexpr std::size_t kTableNameLimit = 40;

    // A row made from the library's row art; null, with a trace, when the library has no such art.
    static std::shared_ptr<tableThumb> make(platform::Library& library);

    explicit tableThumb(std::shared_ptr<platform::MovieClip> art);

    // The art, and its children by name (seat buttons `join01`..`join04`, `lockMc`, `lockShape`, `tableName`,
    // `eye1`..`eye4`); null when the art lacks one.
    platform::MovieClip& art() { return *art_; }
    platform::DisplayObject* part(std::string_view name) const;
    // The seat button of position 1..4.
    platform::DisplayObject* join(int position) const;
    // The row's own name field of position 1..4.
    platform::TextField& nameField(int position) const { return *names_.at(position - 1); }

    // The row's index in the list; the seat buttons' taps carry it.
    int id = 0;
    // Arms the four seat buttons: a tap on position p calls `tapped(p, id)`. Replaces an earlier arming.
    void armSeats(std::function<void(int position, int row)> tapped);
    // Disarms the four seat buttons.
    void removeChairsEvents() { seatTaps_.clear(); }

    // The seats as `names` has them by position 1..4 (index 0 is position 1): a taken position hides its button
    // and shows its name; a free one (none) shows its button and no name. What is already so is left alone.
    void setSeats(const std::array<std::optional<std::string>, 4>& names);
    void setTableName(const std::string& name);
    void setLocked(bool locked);
    // The table has gone: the row at half opacity under its cover.
    void showGone();

    // `text` cut to at most `limit` characters (UTF-8 aware).
    static std::string clip(const std::string& text, std::size_t limit);

private:
    std::shared_ptr<platform::MovieClip> art_;
    std::array<std::shared_ptr<platform::TextField>, 4> names_;
    platform::Connections seatTaps_;
};

}  // namespace lobby
