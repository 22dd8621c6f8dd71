// The asset server: one event loop per serving thread (epoll on Linux, IOCP on Windows), so a
// connection lives on one thread from accept to close (net_session.cpp, net_send.cpp). On Linux
// every loop accepts from the one listener (a handle of its own on it), so that whichever loop
// is free takes the next connection; elsewhere the first loop accepts and hands connections
// round the loops (net_loop.cpp). Each loop holds its share of the connection cap (past it, the
// one idle or incomplete longest is closed, net_cap.h) and checks the deadlines
// (net_deadlines.h) on every sweep.
#include <algorithm>
#include <thread>

#include "net.h"
#include "net_loop.h"

namespace vexaro {

using namespace serving;

namespace {

// Opens, sets up and binds a listener of `loop` on the loopback port.
bool openListener(Loop& loop, NetPlatform& net, int port) {
    tcp::acceptor& a = loop.acceptor.emplace(loop.io);
    error_code ec;
    a.open(tcp::v4(), ec);
    if (ec) return false;
    net.listenerOptions(static_cast<std::uintptr_t>(a.native_handle()));
    const tcp::endpoint at(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port));
    if (!a.bind(at, ec) && !a.listen(asio::socket_base::max_listen_connections, ec)) return true;
    error_code ignored;
    a.close(ignored);
    loop.acceptor.reset();
    return false;
}

// Gives `loop` a handle of its own on `first`'s listener; false where it cannot have one.
bool shareListener(Loop& loop, NetPlatform& net, tcp::acceptor& first) {
    const std::intptr_t fd = net.shareListener(static_cast<std::uintptr_t>(first.native_handle()));
    if (fd < 0) return false;
    error_code ec;
    loop.acceptor.emplace(loop.io).assign(tcp::v4(),
                                          static_cast<tcp::acceptor::native_handle_type>(fd), ec);
    if (!ec) return true;
    // Only an event loop out of memory refuses it; the handle then stays with the process.
    loop.acceptor.reset();
    return false;
}

}  // namespace

struct LoopbackEndpoint::Impl {
    Platform& platform;
    NetPlatform& net;
    SteadyClock steady;
    std::vector<std::unique_ptr<Loop>> loops;
    std::optional<Server> server;
    Impl(Platform& p, NetPlatform& n) : platform(p), net(n) {}
};

LoopbackEndpoint::LoopbackEndpoint(int port, Platform& platform, NetPlatform& net)
    : impl_(std::make_unique<Impl>(platform, net)), port_(port) {}

LoopbackEndpoint::~LoopbackEndpoint() = default;

bool LoopbackEndpoint::bind() {
    Impl& impl = *impl_;
    impl.loops.clear();
    impl.loops.push_back(std::make_unique<Loop>());
    if (openListener(*impl.loops[0], impl.net, port_)) return true;
    impl.loops.clear();
    return false;
}

void LoopbackEndpoint::serve(const Routes& routes, int threads, ServerLimits limits) {
    serve(routes, threads, limits, impl_->steady);
}

void LoopbackEndpoint::serve(const Routes& routes, int threads, ServerLimits limits, Clock& clock) {
    Impl& impl = *impl_;
    if (impl.loops.empty()) return;
    const size_t n = static_cast<size_t>(std::max(1, threads));
    const size_t share = connectionShare(
        limits.connections, impl.net.descriptorLimit(limits.connections + kSpareDescriptors), n);
    while (impl.loops.size() < n) impl.loops.push_back(std::make_unique<Loop>());
    // Every loop accepts from the one listener where it can be shared; else the first accepts
    // for all.
    bool shared = true;
    for (size_t i = 1; shared && i < n; ++i) {
        shared = shareListener(*impl.loops[i], impl.net, *impl.loops[0]->acceptor);
    }
    if (!shared) {
        for (size_t i = 1; i < n; ++i) impl.loops[i]->acceptor.reset();
    }
    impl.server.emplace(routes, impl.platform, impl.net, clock, impl.loops, shared, limits);
    for (auto& loop : impl.loops) {
        loop->server = &*impl.server;
        loop->order.setCap(share);
        if (loop->acceptor) impl.server->accept(*loop);
        loop->sweep();
    }
    for (auto& loop : impl.loops) {
        std::thread([&io = loop->io] {
            // A handler that throws ends only that handler's work; serving goes on.
            for (;;) {
                try {
                    return run(io);
                } catch (...) {
                }
            }
        }).detach();
    }
}

}  // namespace vexaro
