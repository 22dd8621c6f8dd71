// The loopback endpoint over Boost.Asio and Beast: the listener, the asset server and `get`.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "handshake.h"
#include "platform.h"
#include "routes.h"

namespace vexaro {

constexpr std::chrono::milliseconds kGetLimit{2000};
// The most of a body that the handshake's `get` keeps: it reads a token, or a page's title.
constexpr size_t kGetBodyLimit = 64 * 1024;

// One GET on 127.0.0.1:<port>, with one time limit over connecting, sending, waiting and
// reading. The body whatever the status, up to its first `maxBody` bytes; the bytes read so far
// when the limit strikes; empty when no answer came.
std::string httpGet(int port, const std::string& path, std::chrono::milliseconds limit = kGetLimit,
                    size_t maxBody = SIZE_MAX);

// Connections held at once; past it, the one idle (or incomplete) longest is closed.
constexpr size_t kMaxConnections = 1024;

// Time limits of the asset server, checked once a second. A request's head must arrive within
// kHeadTimeout of its first byte (as nginx's client_header_timeout) and its body within
// kBodyTimeout after the head, else 408 and a close; a kept-alive connection waits at most
// kIdleTimeout for its next request; and a connection's answers must all be taken within
// kSendTimeout of waiting for the peer, added up over the connection's life.
constexpr std::chrono::seconds kHeadTimeout{10};
constexpr std::chrono::seconds kBodyTimeout{10};
constexpr std::chrono::seconds kIdleTimeout{60};
constexpr std::chrono::seconds kSendTimeout{60};

struct TimeLimits {
    std::chrono::seconds head = kHeadTimeout;
    std::chrono::seconds body = kBodyTimeout;
    std::chrono::seconds idle = kIdleTimeout;
    std::chrono::seconds send = kSendTimeout;
};

class LoopbackEndpoint : public Endpoint {
  public:
    LoopbackEndpoint(int port, Platform& platform, NetPlatform& net);
    ~LoopbackEndpoint() override;
    bool bind() override;
    std::string get(const std::string& path) override {
        return httpGet(port_, path, kGetLimit, kGetBodyLimit);
    }
    // Serves the bound listener with `routes` on `threads` threads beside the caller, each
    // with its own event loop; returns at once. `routes` must outlive the process.
    void serve(const Routes& routes, int threads, TimeLimits limits = {});

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_;
};

}  // namespace vexaro
