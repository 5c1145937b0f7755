#pragma once
// Listeners by event name. `on` returns a scoped connection; a dispatch calls the listeners that were registered
// when it began and are still registered when their turn comes.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Signal.h"

namespace platform {

class EventDispatcher {
public:
    using Listener = std::function<void(Event&)>;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    [[nodiscard]] Connection on(std::string_view type, Listener listener);
    bool hasEventListener(std::string_view type) const;

    // Calls this object's listeners for `event.type`; `target` and `currentTarget` are left as the caller set them.
    void notify(Event& event);

protected:
    // Called when the first listener of a type is added, and when the last one goes.
    virtual void listenersChanged(std::string_view /*type*/) {}
    // A derived destructor calls this first, so that connections dropped during its destruction do not call back.
    void stopListenerNotices() { self_.reset(); }

private:
    struct Channel {
        std::string type;
        Signal<Event&> signal;
    };
    Channel* channel(std::string_view type) const;

    std::vector<std::unique_ptr<Channel>> channels_;
    std::shared_ptr<EventDispatcher*> self_ = std::make_shared<EventDispatcher*>(this);
};

}  // namespace platform
