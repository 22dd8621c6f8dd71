// The asset server's limits on connections and time.
#pragma once

#include <chrono>
#include <cstddef>

namespace vexaro {

// Connections held at once; past it, the one idle (or incomplete) longest is closed.
constexpr size_t kMaxConnections = 1024;
// Descriptors kept free beside the connections (listeners, event loops, the browser's start).
constexpr size_t kSpareDescriptors = 64;
// The fewest connections a serving thread holds, whatever the descriptor limit.
constexpr size_t kMinShare = 16;

// A request's head must arrive within kHeadTimeout of its first byte (as nginx's
// client_header_timeout) and its body within kBodyTimeout after the head, else 408 and a close;
// a kept-alive connection waits at most kIdleTimeout for its next request; and a connection's
// answers must all be taken within kSendTimeout of waiting for the peer, added up over the
// connection's life. A refused connection reads on for at most kLingerTimeout.
constexpr std::chrono::seconds kHeadTimeout{10};
constexpr std::chrono::seconds kBodyTimeout{10};
constexpr std::chrono::seconds kIdleTimeout{60};
constexpr std::chrono::seconds kSendTimeout{60};
constexpr std::chrono::seconds kLingerTimeout{2};

// How often each serving thread looks for passed deadlines.
constexpr std::chrono::milliseconds kSweepEvery{1000};

struct ServerLimits {
    std::chrono::milliseconds head = kHeadTimeout;
    std::chrono::milliseconds body = kBodyTimeout;
    std::chrono::milliseconds idle = kIdleTimeout;
    std::chrono::milliseconds send = kSendTimeout;
    std::chrono::milliseconds linger = kLingerTimeout;
    std::chrono::milliseconds sweep = kSweepEvery;
    size_t connections = kMaxConnections;
};

}  // namespace vexaro
