#include "server/core/Extension.h"
#include "server/table/TableExtension.h"

namespace server::core {

namespace {

// FIXME: stands in for the table extension until it lands. It greets as the table will ("RoomCreated" to the
// creator, "UserJoined" to a joiner), so that the app reaches its table screen, and plays no game.
class PlaceholderTable : public Extension {
public:
    explicit PlaceholderTable(ExtensionContext& context) : context_(context) {}

    void joined(const Member& user, Arrival arrival) override {
        context_.send(user.userId, arrival == Arrival::Creator ? "RoomCreated" : "UserJoined", GsvObject{});
    }
    void left(const Member&) override {}
    void request(const Member&, std::string_view, const GsvObject&) override {}

private:
    ExtensionContext& context_;
};

}  // namespace

void registerBuiltInExtensions(ExtensionRegistry& registry, const PictureBases& pictures) {
    registry.add(std::string(kTableExtensionId), std::string(kTableExtensionClass),
                 [policy = PicturePolicy(pictures)](ExtensionContext& context) {
                     return table::makeTableExtension(context, policy);
                 });
}

}  // namespace server::core
