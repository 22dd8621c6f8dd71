// The instance handshake: takes the loopback port over from another launcher build.
#pragma once

#include <string>

#include "platform.h"

namespace vexaro {

// The loopback endpoint as the handshake sees it.
class Endpoint {
  public:
    virtual ~Endpoint() = default;
    // Binds the listener; false when the port cannot be had.
    virtual bool bind() = 0;
    // One GET on the endpoint; the body whatever the status, empty when nothing answered.
    virtual std::string get(const std::string& path) = 0;
};

constexpr int kListenAttempts = 20;
constexpr std::chrono::milliseconds kListenPause{300};

// True when this process now holds the listener (serving instance), false for a guest.
bool listen(Endpoint& endpoint, Platform& platform, const std::string& token);

// http://127.0.0.1:<port>/?v=<token>
std::string appUrl(int port, const std::string& token);

}  // namespace vexaro
