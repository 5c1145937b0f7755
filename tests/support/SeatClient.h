#pragma once
// A scripted player at a real zone in the process: the app's own client on the in-memory transport, logged in with
// a session token, seated in a table room, answering the table's replies with the seat bot of the table
// extension's tests; or the same player over another transport (a WebSocket to a server at `port`). Free of any
// test framework; ScriptedSeat (ScriptedSeat.h) checks the replies it met.

#include <memory>
#include <string>

#include "platform/core/Loop.h"
#include "platform/gsv/TransportClient.h"
#include "server/core/Zone.h"
#include "server/table/SeatPlayer.h"
#include "server/testing/MemoryTransport.h"

namespace support {

class SeatClient {
public:
    // `seat` is the seat 1..4 it asks for; `play` how it chooses its moves.
    SeatClient(platform::Loop& loop, server::core::Zone& zone, std::string account, int seat,
               tabletest::SeatPlayer::Play play = tabletest::SeatPlayer::Play::Plain)
        : SeatClient(loop, std::make_unique<server::testing::MemoryTransport>(loop, zone), 9933, std::move(account),
                     seat, play) {}
    SeatClient(platform::Loop& loop, std::unique_ptr<platform::gsv::Transport> transport, int port, std::string account,
               int seat, tabletest::SeatPlayer::Play play = tabletest::SeatPlayer::Play::Plain)
        : account_(std::move(account)), port_(port), bot_(seat, false, play) {
        client_ = std::make_unique<platform::gsv::TransportClient>(loop, std::move(transport));
        connections_ += client_->events().extensionResponse.connect([this](const platform::gsv::ExtensionResponse& r) {
            if (!answering_ || !r.roomId || *r.roomId != room_) return;
            bot_.onReply(r.command, r.params, [this](const std::string& command, const platform::gsv::GsvObject& p) {
                client_->sendExtensionRequest(command, p, platform::gsv::RequestTarget::room(room_));
            });
        });
    }

    // Connects and logs in; the caller advances the loop.
    void logIn(const std::string& token) {
        client_->connect("127.0.0.1", port_);
        loginToken_ = token;
        connections_ += client_->events().connection.connect([this](const platform::gsv::ConnectionResult& r) {
            if (r.success) client_->login(account_, loginToken_, "myOrvantaDemo");
        });
    }
    void sit(int roomId) {
        room_ = roomId;
        client_->joinRoom(roomId);
    }
    // Gets up: leaves the table room and stops answering.
    void leave() {
        answering_ = false;
        client_->leaveRoom(room_);
    }

    platform::gsv::Client& client() { return *client_; }
    const tabletest::SeatPlayer& bot() const { return bot_; }
    const std::string& account() const { return account_; }

private:
    std::string account_;
    std::string loginToken_;
    int port_;
    tabletest::SeatPlayer bot_;
    std::unique_ptr<platform::gsv::TransportClient> client_;
    int room_ = 0;
    bool answering_ = true;
    platform::Connections connections_;
};

}  // namespace support
