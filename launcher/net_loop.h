// The asset server's inner parts: the event loops with their connections, and the server that
// balances new connections over them. Each loop is touched by its own thread only.
#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "clock.h"
#include "net_cap.h"
#include "net_limits.h"
#include "platform.h"
#include "routes.h"

namespace vexaro::serving {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

class Session;
class Server;

// One event loop and the sessions on it.
class Loop {
  public:
    Loop() : io(1), order(kMinShare), sweep_(io) {}

    asio::io_context io;
    Server* server = nullptr;  // set before serving begins
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> retry;  // the next accept, when out of descriptors
    // This loop's share of the connection cap, in the order they have waited.
    WaitOrder<Session> order;
    // The sessions listed, for the other loops to read when they choose where a new
    // connection goes.
    std::atomic<size_t> held{0};

    void admit(const std::shared_ptr<Session>& s);
    void touch(Session& s);
    void forget(Session& s);
    bool evictOldest();
    // Every `sweep` of the limits, ends the sessions whose deadline has passed.
    void sweep();

  private:
    asio::steady_timer sweep_;
};

class Server {
  public:
    Server(const Routes& routes, Platform& platform, NetPlatform& net, Clock& clock,
           std::vector<std::unique_ptr<Loop>>& loops, bool everyAccepts, ServerLimits limits)
        : routes_(routes),
          limits_(limits),
          platform_(platform),
          net_(net),
          clock_(clock),
          loops_(loops),
          everyAccepts_(everyAccepts) {}
    const Routes& routes() const { return routes_; }
    const ServerLimits& limits() const { return limits_; }
    Platform& platform() { return platform_; }
    NetPlatform& net() { return net_; }
    Clock& clock() { return clock_; }
    // Accepts on `from`'s listener, for itself (every loop accepts) or for each loop in turn.
    void accept(Loop& from);
    // Where every loop accepts, the one that accepted keeps the connection unless it holds
    // kBalanceSlack more than another: the loops' shares of the cap stay even, so that the
    // connection each closes at its cap is among the longest waiting of all.
    Loop& lightest(Loop& from) const;

  private:
    const Routes& routes_;
    const ServerLimits limits_;
    Platform& platform_;
    NetPlatform& net_;
    Clock& clock_;
    std::vector<std::unique_ptr<Loop>>& loops_;
    const bool everyAccepts_;
    size_t next_ = 0;  // touched by the accepting loop only
};

// Runs the loop's handlers until it has no more work, looking for more a moment before it
// sleeps.
void run(asio::io_context& io);

}  // namespace vexaro::serving
