#pragma once
// One request or event as one JSON text frame between the app and the game server.
//
//   {"t":"joinRoom","id":7,"room":["i",12],"password":""}        a request the server answers
//   {"t":"roomJoined","re":7,"room":{"id":12,"name":"Ann1700",...}} its answer
//   {"t":"publicMessage","sender":{...},"roomId":12,"message":"hi","params":{"playerName":["s","Ann"]}}
//
// "t" names the kind (requestName / eventName); "id" numbers a request that expects an answer and "re" repeats it
// on that answer; records (params, variables) are in GsvWire's typed form. The client-side requests (load config,
// connect, disconnect) and events (config loaded, connection result, connection lost) never travel: encoding one
// is refused. Decoding checks every member and refuses the whole frame with the reason.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gsv/GsvEvents.h"
#include "platform/gsv/GsvRequests.h"
#include "platform/gsv/GsvWire.h"
#include "platform/gsv/Parsed.h"

namespace platform::gsv {

// What one client message may hold: the server refuses anything larger, and the client refuses to send it.
inline constexpr WireLimits kClientMessageLimits{4 * 1024, 8, 256, 128};
// What one server message may hold; the app drops the link on anything beyond.
inline constexpr WireLimits kServerMessageLimits{};

// Room searches: at most this many levels of AND/OR and terms in all.
inline constexpr int kMaxExpressionDepth = 8;
inline constexpr int kMaxExpressionTerms = 32;

using MessageId = std::uint32_t;

struct RequestFrame {
    Request request;
    std::optional<MessageId> id;
};

struct EventFrame {
    Event event;
    std::optional<MessageId> re;
};

// Whether the server answers this kind of request (and so whether it carries an "id").
bool expectsAnswer(const Request& request);
// Whether this kind of request or event travels on the wire at all.
bool travels(const Request& request);
bool travels(const Event& event);

Parsed<std::string> encodeRequest(const Request& request, std::optional<MessageId> id = {},
                                  const WireLimits& limits = kClientMessageLimits);
Parsed<RequestFrame> decodeRequest(std::string_view text, const WireLimits& limits = kClientMessageLimits);

Parsed<std::string> encodeEvent(const Event& event, std::optional<MessageId> re = {},
                                const WireLimits& limits = kServerMessageLimits);
Parsed<EventFrame> decodeEvent(std::string_view text, const WireLimits& limits = kServerMessageLimits);

}  // namespace platform::gsv
