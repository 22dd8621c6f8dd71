// The loopback endpoint over Boost.Asio and Beast: the listener, the asset server and `get`.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "clock.h"
#include "handshake.h"
#include "net_limits.h"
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

class LoopbackEndpoint : public Endpoint {
  public:
    LoopbackEndpoint(int port, Platform& platform, NetPlatform& net);
    ~LoopbackEndpoint() override;
    bool bind() override;
    std::string get(const std::string& path) override {
        return httpGet(port_, path, kGetLimit, kGetBodyLimit);
    }
    // Serves the bound listener with `routes` on `threads` threads beside the caller, each
    // with its own event loop; returns at once. `routes` (and `clock`) must outlive the process.
    void serve(const Routes& routes, int threads, ServerLimits limits = {});
    // The same, with the deadlines counted by `clock`.
    void serve(const Routes& routes, int threads, ServerLimits limits, Clock& clock);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_;
};

}  // namespace vexaro
