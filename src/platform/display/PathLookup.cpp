#include "platform/display/PathLookup.h"

#include <string>
#include <vector>

namespace platform {

namespace {

std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t dot = path.find('.');
        parts.push_back(path.substr(0, dot));
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
    }
    return parts;
}

bool endsWith(const std::vector<std::string>& names, const std::vector<std::string_view>& wanted) {
    if (wanted.size() > names.size()) return false;
    const std::size_t offset = names.size() - wanted.size();
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (names[offset + i] != wanted[i]) return false;
    return true;
}

// Depth first, in child order; invisible subtrees are skipped whole.
DisplayObject* search(const Container& at, const std::vector<std::string_view>& wanted,
                      std::vector<std::string>& names) {
    const auto& kids = at.children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        DisplayObject* child = kids[i].get();
        if (!child->visible()) continue;
        // Unnamed objects take the "#<index>" form that DisplayObject::path writes.
        names.push_back(child->name().empty() ? "#" + std::to_string(i) : child->name());
        if (endsWith(names, wanted)) return child;
        if (const auto* c = dynamic_cast<const Container*>(child)) {
            if (DisplayObject* found = search(*c, wanted, names)) return found;
        }
        names.pop_back();
    }
    return nullptr;
}

}  // namespace

DisplayObject* findByPathSuffix(const Container& root, std::string_view path) {
    if (path.empty() || !root.visible()) return nullptr;
    const std::vector<std::string_view> wanted = splitPath(path);
    for (std::string_view part : wanted)
        if (part.empty()) return nullptr;
    std::vector<std::string> names;
    return search(root, wanted, names);
}

}  // namespace platform
