#pragma once
// The web services as one of the process's listeners ("http" in the ready file).

#include "server/net/Listener.h"
#include "server/web/WebServices.h"

namespace web {

class WebListener : public server::net::Listener {
public:
    explicit WebListener(WebServices& services) : services_(services) {}
    std::string name() const override { return "http"; }
    std::optional<int> start(std::string& error) override {
        try {
            return services_.start();
        } catch (const std::exception& e) {
            error = e.what();
            return std::nullopt;
        }
    }
    void stop() override { services_.stop(); }

private:
    WebServices& services_;
};

}  // namespace web
