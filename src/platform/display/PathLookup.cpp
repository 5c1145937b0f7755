#include "platform/display/PathLookup.h"

#include <charconv>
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

// Whether `part` is the name of `object`, the child at `index` of its parent: its instance name, or for an unnamed
// object the "#<index>" form that DisplayObject::path writes.
bool isNamed(const DisplayObject& object, int index, std::string_view part) {
    if (!object.name().empty()) return object.name() == part;
    char text[16] = {'#'};
    const auto end = std::to_chars(text + 1, text + sizeof text, index).ptr;
    return part == std::string_view(text, static_cast<std::size_t>(end - text));
}

// Whether the names from below `root` down to `object` end with `wanted`: compared from the object upwards, so that
// most objects are turned down by their own name alone.
bool pathEndsWith(const DisplayObject& object, int index, const Container& root,
                  const std::vector<std::string_view>& wanted) {
    if (!isNamed(object, index, wanted.back())) return false;
    const DisplayObject* at = &object;
    for (std::size_t k = wanted.size() - 1; k-- > 0;) {
        const Container* up = at->parent();
        if (!up || up == &root) return false;
        const Container* above = up->parent();
        if (!above) return false;
        if (!isNamed(*up, above->getChildIndex(up), wanted[k])) return false;
        at = up;
    }
    return true;
}

// Depth first, in child order; invisible subtrees are skipped whole.
DisplayObject* search(const Container& at, const Container& root, const std::vector<std::string_view>& wanted) {
    const auto& kids = at.children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        DisplayObject* child = kids[i].get();
        if (!child->visible()) continue;
        if (pathEndsWith(*child, static_cast<int>(i), root, wanted)) return child;
        if (const Container* c = child->asContainer()) {
            if (DisplayObject* found = search(*c, root, wanted)) return found;
        }
    }
    return nullptr;
}

}  // namespace

DisplayObject* findByPathSuffix(const Container& root, std::string_view path) {
    if (path.empty() || !root.visible()) return nullptr;
    const std::vector<std::string_view> wanted = splitPath(path);
    for (std::string_view part : wanted)
        if (part.empty()) return nullptr;
    return search(root, root, wanted);
}

}  // namespace platform
