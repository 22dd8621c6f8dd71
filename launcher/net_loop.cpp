// The serving threads' event loops: accepting and balancing new connections over them, the cap
// of each, and the sweep of the deadlines.
#include "net_loop.h"

#include <boost/asio/post.hpp>
#include <chrono>

#include "net_session.h"

namespace vexaro::serving {

namespace {

// How many more connections a loop may hold than another before it hands new ones over.
constexpr size_t kBalanceSlack = 4;

// How long a serving thread looks for more work before it sleeps.
constexpr std::chrono::microseconds kBusyLook{50};

}  // namespace

void Loop::admit(const std::shared_ptr<Session>& s) {
    order.admit(s);
    held.store(order.size(), std::memory_order_relaxed);
}

void Loop::touch(Session& s) {
    order.touch(s);
}

void Loop::forget(Session& s) {
    order.forget(s);
    held.store(order.size(), std::memory_order_relaxed);
}

bool Loop::evictOldest() {
    const bool closed = order.evictOldest();
    held.store(order.size(), std::memory_order_relaxed);
    return closed;
}

void Loop::sweep() {
    sweep_.expires_after(server->limits().sweep);
    sweep_.async_wait([this](error_code ec) {
        if (ec) return;
        const std::chrono::milliseconds now = server->clock().now();
        for (const auto& s : order.live()) s->expireIfDue(now);
        sweep();
    });
}

Loop& Server::lightest(Loop& from) const {
    Loop* least = &from;
    for (const auto& l : loops_) {
        if (l->held.load(std::memory_order_relaxed) < least->held.load(std::memory_order_relaxed)) {
            least = l.get();
        }
    }
    const size_t mine = from.held.load(std::memory_order_relaxed);
    return mine <= least->held.load(std::memory_order_relaxed) + kBalanceSlack ? from : *least;
}

Loop& Server::pick(Loop& from) {
    return everyAccepts_ ? lightest(from) : *loops_[next_++ % loops_.size()];
}

void Server::begin(Loop& from, Loop& to, tcp::socket socket) {
    net_.acceptedOptions(static_cast<std::uintptr_t>(socket.native_handle()));
    const auto start = [&to](tcp::socket socket) {
        auto s = std::make_shared<Session>(std::move(socket), to);
        to.admit(s);
        s->start();
    };
    // The session is made and run on its own loop's thread.
    if (&to == &from) {
        start(std::move(socket));
    } else {
        asio::post(to.io,
                   [start, socket = std::move(socket)]() mutable { start(std::move(socket)); });
    }
}

void Server::accept(Loop& from) {
    Loop& to = pick(from);
    from.acceptor->async_accept(to.io, [this, &from, &to](error_code ec, tcp::socket socket) {
        if (!ec) {
            begin(from, to, std::move(socket));
            // The connections already waiting, without the asynchronous accept's cost each; the
            // listener is non-blocking, so this stops at the first that is not there yet.
            for (size_t i = 0; i < from.burst; ++i) {
                Loop& next = pick(from);
                error_code none;
                tcp::socket more = from.acceptor->accept(next.io, none);
                if (none) break;
                begin(from, next, std::move(more));
            }
        } else if (ec == asio::error::operation_aborted || ec == asio::error::bad_descriptor) {
            return;
        } else if (ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
                   ec == asio::error::no_memory) {
            // Out of descriptors: close the longest waiting connection of this loop, or wait a
            // little when there is none.
            if (!from.evictOldest()) {
                from.retry.emplace(from.io, std::chrono::milliseconds(10));
                from.retry->async_wait([this, &from](error_code) { accept(from); });
                return;
            }
        }
        accept(from);
    });
}

// After work the thread keeps looking for more, without sleeping, for kBusyLook: under load the
// next request is usually there by then, and the thread is spared a sleep and a wake-up in the
// system.
void run(asio::io_context& io) {
    using clock = std::chrono::steady_clock;
    auto worked = clock::now();
    for (;;) {
        if (io.poll() > 0) {
            worked = clock::now();
        } else if (clock::now() - worked >= kBusyLook) {
            if (io.run_one() == 0) return;
            worked = clock::now();
        }
    }
}

}  // namespace vexaro::serving
