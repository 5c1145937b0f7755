/*
 * Gives an event its wire and trace name by using the position of its alternative in the Event
 * variant as an index into a fixed table.
 */
#include "platform/gsv/GsvEvents.h"

namespace platform::gsv {

// The returned view points at static storage, so it stays valid after the event is gone.
std::string_view eventName(const Event& event) {
    // The order must match the alternatives of Event exactly. RoomJoined is the eighth
    // alternative, so its index is 7 and it picks the eighth name, "roomJoined".
    static constexpr std::string_view kNames[] = {"configLoaded",
                                                  "configLoadFailed",
                                                  "connection",
                                                  "connectionLost",
                                                  "login",
                                                  "loginError",
                                                  "logout",
                                                  "roomJoined",
                                                  "roomJoinError",
                                                  "roomCreationError",
                                                  "roomAdded",
                                                  "roomRemoved",
                                                  "roomVariablesUpdate",
                                                  "roomFindResult",
                                                  "userEnterRoom",
                                                  "userExitRoom",
                                                  "extensionResponse",
                                                  "publicMessage",
                                                  "privateMessage",
                                                  "buddyListInit",
                                                  "buddyError",
                                                  "buddyAdded",
                                                  "buddyRemoved",
                                                  "buddyBlocked",
                                                  "buddyOnlineStateUpdate",
                                                  "buddyVariablesUpdate"};
    // Stops the build when an event is added without a name, or the reverse. It compares counts
    // only, so two swapped names would still compile.
    static_assert(std::size(kNames) == std::variant_size_v<Event>);
    return kNames[event.index()];
}

}  // namespace platform::gsv
