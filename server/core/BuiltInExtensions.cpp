/*
 * Registers the table extension with a factory that builds one for the context it is given. The
 * pacing is fixed at registration, and the factory shares ownership of the pictures; without them
 * it uses a default PicturePolicy.
 */
#include "server/core/Extension.h"
#include "server/table/TableExtension.h"

namespace server::core {

void registerBuiltInExtensions(ExtensionRegistry& registry, std::shared_ptr<const PictureBases> pictures,
                               bool pacedTables) {
    const auto pacing = pacedTables ? table::Pacing::On : table::Pacing::Off;
    registry.add(std::string(kTableExtensionId), std::string(kTableExtensionClass),
                 [pictures, pacing](ExtensionContext& context) {
                     return table::makeTableExtension(context, pictures ? PicturePolicy(*pictures) : PicturePolicy{},
                                                      pacing);
                 });
}

}  // namespace server::core
