// `get` against real loopback peers on ephemeral ports.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "net.h"
#include "platform_posix.h"

namespace vexaro {
namespace {

using namespace std::chrono_literals;

// A peer that accepts one connection, reads the request, writes `reply`, then `drip` one byte
// every 100 ms, and waits.
class Peer {
  public:
    // With close false the connection stays open until the destructor runs, so the client can
    // finish only by its own limit or by having enough bytes.
    explicit Peer(std::string reply, bool close = true, std::string drip = "")
        : reply_(std::move(reply)), close_(close), drip_(std::move(drip)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
        EXPECT_EQ(::listen(fd_, 4), 0);
        socklen_t len = sizeof(a);
        // The port was left at zero for the bind, so the system picked a free one; it has to be
        // read back before port() means anything.
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~Peer() {
        // Set before the join, because run may be dripping or holding the connection open and
        // leaves those loops early only on this flag.
        done_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    std::string request() const { return request_; }

  private:
    void run() {
        // Blocks until a client connects, so each test must make one request or the join in the
        // destructor would never return.
        const int c = accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        char buf[4096];
        const ssize_t n = recv(c, buf, sizeof(buf), 0);
        // Stored before the reply is sent, so the request text is recorded ahead of the answer the
        // client waits for.
        if (n > 0) request_.assign(buf, static_cast<size_t>(n));
        // MSG_NOSIGNAL turns a write to a client that has hung up into an error; a SIGPIPE would
        // end the whole test program.
        if (!reply_.empty()) send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        for (size_t i = 0; i < drip_.size() && !done_; ++i) {
            send(c, &drip_[i], 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(100ms);
        }
        if (!close_) {
            while (!done_) std::this_thread::sleep_for(10ms);
        }
        ::close(c);
    }

    std::string reply_;
    bool close_;
    std::string drip_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> done_{false};
    // Started in the constructor's body rather than its initializer list, so request_, declared
    // after it, exists before run can touch it.
    std::thread thread_;
    std::string request_;
};

TEST(Get, BodyWhateverTheStatus) {
    Peer peer("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
    EXPECT_EQ(httpGet(peer.port(), "/__ver"), "not found");
    EXPECT_EQ(peer.request().rfind("GET /__ver HTTP/1.1\r\n", 0), 0u);
    // The control routes answer only requests that carry the launcher's header.
    EXPECT_NE(peer.request().find("\r\nVexaro-Control: 1\r\n"), std::string::npos);
    for (const char* h : {"Origin:", "Sec-Fetch-Site:", "Sec-Fetch-Mode:", "Cookie:"}) {
        EXPECT_EQ(peer.request().find(h), std::string::npos) << h;
    }
    EXPECT_NE(peer.request().find("Host: 127.0.0.1:" + std::to_string(peer.port())),
              std::string::npos);
}

TEST(Get, SilentPeerGivesEmptyText) {
    Peer peer("", false);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(httpGet(peer.port(), "/__ver", 400ms), "");
    // Bounded by the limit, not by the peer: the peer never closes.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 10s);
}

TEST(Get, TheEndpointGivesASilentPeerTwoSeconds) {
    Peer peer("", false);
    PosixPlatform platform;
    LoopbackEndpoint endpoint(peer.port(), platform, platform);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(endpoint.get("/__ver"), "");
    const auto waited = std::chrono::steady_clock::now() - t0;
    // The lower bound leaves 10 ms of slack under two seconds; the upper one only shows that the
    // wait ends.
    EXPECT_GE(waited, 1990ms);
    EXPECT_LT(waited, 10s);
}

TEST(Get, LimitStrikingMidBodyKeepsTheBytesRead) {
    // The reply promises 1000 bytes but sends 10 and stays open, so the partial body is all there
    // is when the 400 ms are up.
    Peer peer("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n2026121802", false);
    EXPECT_EQ(httpGet(peer.port(), "/__ver", 400ms), "2026121802");
}

TEST(Get, OneLimitOverTheWholeRequestNotPerRead) {
    // Every read gets a byte well within the limit; only an overall limit ends this.
    const std::string body(100, 'x');
    Peer peer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", false, body);
    // At one byte per 100 ms the full body would take 10 s, so 400 ms leaves roughly four letters,
    // a strict prefix.
    const std::string got = httpGet(peer.port(), "/__ver", 400ms);
    EXPECT_GT(got.size(), 0u);
    EXPECT_LT(got.size(), body.size());
    EXPECT_EQ(got, body.substr(0, got.size()));
}

TEST(Get, TheEndpointKeepsTheFirstBytesOfALargeBody) {
    // However the body is framed, and whether or not the peer goes on sending.
    std::string body(kGetBodyLimit * 4, '\0');
    // The pattern repeats every 23 letters and a 5000-byte chunk leaves a remainder of 9, so a
    // lost chunk shifts the letters and shows.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 23);
    const std::string chunked = [&] {
        std::string out;
        for (size_t at = 0; at < body.size(); at += 5000) {
            const std::string piece = body.substr(at, 5000);
            char size[16];
            // Chunk sizes are hexadecimal: a full piece of 5000 bytes is announced as 1388.
            std::snprintf(size, sizeof(size), "%zx\r\n", piece.size());
            out += size + piece + "\r\n";
        }
        return out + "0\r\n\r\n";
    }();
    const std::pair<std::string, bool> replies[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body,
         false},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked, true},
        {"HTTP/1.0 200 OK\r\n\r\n" + body, true},
    };
    for (const auto& [reply, close] : replies) {
        Peer peer(reply, close);
        PosixPlatform platform;
        LoopbackEndpoint endpoint(peer.port(), platform, platform);
        EXPECT_EQ(endpoint.get("/"), body.substr(0, kGetBodyLimit)) << reply.substr(0, 40);
    }
}

TEST(Get, NothingListeningGivesEmptyText) {
    // Take a free port and release it again.
    int port = 0;
    {
        Peer peer("x");
        port = peer.port();
        // One request lets the peer's accept return, so that the block can end and release the
        // port.
        httpGet(port, "/");
    }
    EXPECT_EQ(httpGet(port, "/__ver", 400ms), "");
}

}  // namespace
}  // namespace vexaro
