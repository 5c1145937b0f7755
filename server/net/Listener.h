#pragma once
// What the server process listens with: the game's WebSocket port now, HTTP beside it later. The process starts a
// list of them on one io_context and writes every chosen port to its ready file.

#include <optional>
#include <string>

namespace server::net {

class Listener {
public:
    virtual ~Listener() = default;
    // Its key in the ready file's "ports" ("ws", "http", ...).
    virtual std::string name() const = 0;
    // Binds and starts accepting; answers the port it listens on (the chosen one when asked for port 0), or empty
    // with the reason in `error`.
    virtual std::optional<int> start(std::string& error) = 0;
    // Stops accepting and closes what it holds.
    virtual void stop() = 0;
};

}  // namespace server::net
