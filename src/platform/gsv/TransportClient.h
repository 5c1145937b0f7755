#pragma once
// The game-server client over a transport. It reads the configuration file itself (and then, when asked, connects
// to the address it gives), hands every other request to the transport while connected, and delivers what the
// transport receives on the loop, in order, never inside the call that caused it.

#include <memory>
#include <optional>

#include "platform/core/Loop.h"
#include "platform/gsv/GsvClient.h"
#include "platform/gsv/GsvTransport.h"

namespace platform::gsv {

class TransportClient : public Client {
public:
    TransportClient(Loop& loop, std::unique_ptr<Transport> transport);

protected:
    void send(Request request) override;

private:
    void post(Event event);
    void readConfig(const LoadConfigRequest& request);
    void openConnection(const ConnectRequest& request);

    Loop& loop_;
    std::unique_ptr<Transport> transport_;
    bool opening_ = false;  // asked to connect, no result yet
    Connection received_;
    Lifetime lifetime_;
};

}  // namespace platform::gsv
