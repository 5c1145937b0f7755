/*
 * Keeps one channel per event name, made on the first `on` for it and kept even when emptied, and
 * calls listenersChanged when a channel gains its first listener or loses its last.
 */
#include "platform/core/EventDispatcher.h"

namespace platform {

EventDispatcher::Channel* EventDispatcher::channel(std::string_view type) const {
    for (const auto& c : channels_)
        if (c->type == type) return c.get();
    return nullptr;
}

Connection EventDispatcher::on(std::string_view type, Listener listener) {
    Channel* c = channel(type);
    if (!c) {
        channels_.push_back(std::make_unique<Channel>());
        c = channels_.back().get();
        c->type = std::string(type);
    }
    // Read before connecting, since the signal is not empty afterwards.
    const bool first = c->signal.empty();
    auto inner = c->signal.connect(std::move(listener));
    if (first) listenersChanged(type);
    // The inner connection dies with the channel; the outer one also tells this object its listeners changed.
    auto holder = std::make_shared<Connection>(std::move(inner));
    std::weak_ptr<EventDispatcher*> weakSelf = self_;
    // The weak pointer fails to lock once the dispatcher is gone or has called
    // stopListenerNotices, so a late disconnect calls nothing on it.
    return Connection([holder, weakSelf, t = std::string(type)] {
        holder->disconnect();
        if (auto self = weakSelf.lock()) {
            if (!(*self)->hasEventListener(t)) (*self)->listenersChanged(t);
        }
    });
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    const Channel* c = channel(type);
    return c && !c->signal.empty();
}

void EventDispatcher::notify(Event& event) {
    if (Channel* c = channel(event.type)) c->signal.emit(event);
}

}  // namespace platform
