/*
 * Keeps extension factories in a list searched by id and class name together; add overwrites a
 * match, so a pair occurs once, and a pointer from find may dangle after a later add.
 */
#include "server/core/Extension.h"

#include <utility>

namespace server::core {

void ExtensionRegistry::add(std::string id, std::string className, ExtensionFactory factory) {
    for (auto& e : entries_) {
        if (e.id == id && e.className == className) {
            e.factory = std::move(factory);
            return;
        }
    }
    entries_.push_back(Entry{std::move(id), std::move(className), std::move(factory)});
}

const ExtensionFactory* ExtensionRegistry::find(std::string_view id, std::string_view className) const {
    for (const auto& e : entries_)
        if (e.id == id && e.className == className) return &e.factory;
    return nullptr;
}

}  // namespace server::core
