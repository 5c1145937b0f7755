#pragma once
// The smiley list "xml/nodges.xml": its categories in document order, category 0 the nudge, each with its thumbnail
// and its items' thumbnails. A category or item without its elements is skipped with a trace, keeping the numbers of
// the others (they are document positions, which every player's copy shares); a document that does not parse is an
// empty list.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace social {

struct SmileCategory {
    bool usable = true;                             // false: skipped, only its number is kept
    std::string thumb;                              // category_thumb
    std::vector<std::optional<std::string>> items;  // item j's img_src at index j; none for a skipped item
};

struct SmileList {
    std::vector<SmileCategory> categories;

    // Whether category `category` and item `item` name a smiley of the list (category 0, the nudge, has item 0).
    bool names(int category, int item) const;
    // The animation file of a smiley, relative to the assets folder: "smileys/<c>/<n>.json".
    static std::string animationPath(int category, int item);
};

// The packaged list's path, relative to the assets folder.
inline constexpr std::string_view kSmileListPath = "xml/nodges.xml";

SmileList parseSmileList(std::string_view xml);
SmileList loadSmileList(const std::filesystem::path& file);

}  // namespace social
