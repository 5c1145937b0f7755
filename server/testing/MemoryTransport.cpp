/*
 * Carries requests from the app's client to the zone and events back as encoded text, without a
 * socket. Sending and receiving go through post, so the other side runs from the loop and not
 * inside the caller. The session id, set once the zone accepts the link, gates what goes in.
 */
#include "server/testing/MemoryTransport.h"

#include <utility>

#include "platform/core/Trace.h"

namespace server::testing {

namespace gsv = platform::gsv;

MemoryTransport::MemoryTransport(platform::Loop& loop, core::Zone& zone) : loop_(loop), zone_(zone) {}

MemoryTransport::~MemoryTransport() {
    if (session_) zone_.closed(*session_);
}

void MemoryTransport::post(std::function<void()> fn) {
    loop_.callLater(lifetime_.token(), 0, std::move(fn));
}

void MemoryTransport::open(const std::string&, int) {
    post([this] {
        session_ = zone_.open(link_);
        received.emit(gsv::Event{gsv::ConnectionResult{session_.has_value(), session_ ? "" : "the zone is full"}});
    });
}

void MemoryTransport::close() {
    if (!session_) return;
    // The id is copied and session_ emptied before the zone is told, so anything the zone calls
    // back into finds the connection already closed.
    const auto id = *session_;
    session_.reset();
    zone_.closed(id);
}

void MemoryTransport::send(const gsv::Request& request) {
    std::optional<gsv::MessageId> id;
    if (gsv::expectsAnswer(request)) id = nextId_++;
    auto text = gsv::encodeRequest(request, id);
    if (!text) {
        platform::debugTrace("gsv", "request not sent: " + text.error);
        return;
    }
    sendRaw(std::move(*text.value));
}

void MemoryTransport::sendRaw(std::string text) {
    post([this, text = std::move(text)] {
        // Checked on delivery, so text posted before a close or a refused open is dropped.
        if (session_) zone_.receive(*session_, text);
    });
}

void MemoryTransport::Link::sendText(std::string_view view) {
    owner_.post([this, text = std::string(view)] {
        auto frame = gsv::decodeEvent(text);
        if (!frame) {
            platform::debugTrace("gsv", "a server message dropped: " + frame.error);
            return;
        }
        owner_.received.emit(frame.value->event);
    });
}

void MemoryTransport::Link::ping() {
    if (!owner_.answerPings_) return;
    owner_.post([this] {
        if (owner_.session_) owner_.zone_.heard(*owner_.session_);
    });
}

void MemoryTransport::Link::close(std::string_view reason) {
    // Emptied at once, while the news travels through the loop: requests already posted no longer
    // reach the zone.
    owner_.session_.reset();
    owner_.post(
        [this, reason = std::string(reason)] { owner_.received.emit(gsv::Event{gsv::ConnectionLost{reason}}); });
}

}  // namespace server::testing
