/*
 * Turns the smiley XML into a SmileList and answers which category and item numbers it can serve.
 * Text and file input pass through one builder, which walks the categories once and records a
 * place for each, usable or not. names() is the check to make before animationPath(), which
 * formats whatever numbers it is given.
 */
#include "social/SmileList.h"

#include "platform/core/Trace.h"
#include "platform/net/Xml.h"

namespace social {

namespace {
constexpr std::string_view kArea = "social";

SmileList fromDocument(const platform::XmlParsed& parsed) {
    SmileList list;
    if (!parsed) {
        platform::debugTrace(kArea, "the smiley list does not parse (" + parsed.error + "); the picker stays empty");
        return list;
    }
    int index = 0;
    for (pugi::xml_node category : parsed.document->root().children("category")) {
        // The number advances before the checks, so a skipped category still uses one up: if the
        // second of three is bad, the third remains 2.
        const int number = index++;
        const pugi::xml_node thumb = category.child("category_thumb");
        const pugi::xml_node items = category.child("category_items");
        SmileCategory entry;
        if (!thumb || (number > 0 && !items)) {
            platform::debugTrace(
                kArea, "smiley category " + std::to_string(number) + " lacks its thumbnail or items; skipped");
            entry.usable = false;
            list.categories.push_back(std::move(entry));
            continue;
        }
        entry.thumb = thumb.text().as_string();
        if (number > 0) {
            for (pugi::xml_node item : items.children("item")) {
                const pugi::xml_node src = item.child("img_src");
                if (!src) {
                    platform::debugTrace(kArea, "item " + std::to_string(entry.items.size()) + " of smiley category " +
                                                    std::to_string(number) + " has no img_src; skipped");
                    // The empty entry holds the index: when item 1 has no img_src, the next one
                    // still lands at index 2.
                    entry.items.emplace_back(std::nullopt);
                    continue;
                }
                entry.items.emplace_back(std::string(src.text().as_string()));
            }
        }
        list.categories.push_back(std::move(entry));
    }
    return list;
}
}  // namespace

bool SmileList::names(int category, int item) const {
    if (category < 0 || category >= static_cast<int>(categories.size())) return false;
    const SmileCategory& entry = categories[static_cast<std::size_t>(category)];
    if (!entry.usable) return false;
    // The nudge has no items to check against, since fromDocument leaves its vector empty.
    if (category == 0) return true;
    return item >= 0 && item < static_cast<int>(entry.items.size()) &&
           entry.items[static_cast<std::size_t>(item)].has_value();
}

std::string SmileList::animationPath(int category, int item) {
    return "smileys/" + std::to_string(category) + "/" + std::to_string(item) + ".json";
}

SmileList parseSmileList(std::string_view xml) {
    return fromDocument(platform::parseXml(xml));
}

SmileList loadSmileList(const std::filesystem::path& file) {
    return fromDocument(platform::loadXmlFile(file));
}

}  // namespace social
