// The asset server's deadlines and cap on real loopback sockets, with the deadlines counted by a
// clock the test moves: a request still arriving at its limit gets 408 and the close, an idle
// connection the close, not a millisecond before; past the cap the connection that has waited
// longest is closed.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fakes.h"
#include "loopback.h"
#include "net.h"
#include "platform_posix.h"

namespace vexaro {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::FakeClock;
using testing::freePort;

// A server on one thread with `limits`, its deadlines counted by `clock`, that sweeps every
// 2 ms; its page "/" is `page`. Serving threads run for the rest of the process: what they use
// is never destroyed.
void serveOn(int port, ServerLimits limits, Clock& clock, const std::string& page = "ok") {
    static PosixPlatform& p = *std::make_unique<PosixPlatform>().release();
    const std::string& bytes = *std::make_unique<std::string>(page).release();
    const auto& entries = *std::make_unique<AssetEntry>(
                               AssetEntry{"index.html", "text/html", 0, bytes.size(), 0, 0, 0, 0})
                               .release();
    const AssetTree& tree = *std::make_unique<AssetTree>(
                                 &entries, 1, reinterpret_cast<const unsigned char*>(bytes.data()))
                                 .release();
    LoopbackEndpoint& endpoint = *std::make_unique<LoopbackEndpoint>(port, p, p).release();
    const Routes& routes = *std::make_unique<Routes>(tree, "20261218025943", port).release();
    ASSERT_TRUE(endpoint.bind());
    limits.sweep = milliseconds(2);
    endpoint.serve(routes, 1, limits, clock);
}

// A connection to the port; `receiveBuffer` 0 leaves the system's buffer.
int connectTo(int port, int receiveBuffer = 0) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0) {
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    }
    const timeval wake{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wake, sizeof(wake));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    return fd;
}

void sendText(int fd, const std::string& s) {
    ASSERT_EQ(::send(fd, s.data(), s.size(), MSG_NOSIGNAL), static_cast<ssize_t>(s.size()));
}

// What arrives until `end` has (or the peer closes, or 5 s pass without a byte).
std::string readUntil(int fd, const std::string& end) {
    std::string got;
    char buf[4096];
    while (got.find(end) == std::string::npos) {
        const ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

// Everything until the peer closes; "(open)" when it is still open after 5 s.
std::string readToClose(int fd) {
    std::string got;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n == 0) return got;
        if (n < 0) return got + "(open)";
        got.append(buf, static_cast<size_t>(n));
    }
}

// True while the connection is open and nothing has arrived on it.
bool quietAndOpen(int fd) {
    char c;
    return ::recv(fd, &c, 1, MSG_DONTWAIT) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

// Waits until the server has run at least three sweeps since the call, each of which reads the
// clock once (a session reads it at most once more here). Bytes sent before the call are then
// taken: the loop saw them no later than the second sweep's timer.
void letItSweep(FakeClock& clock) {
    const long long from = clock.reads.load();
    const auto t0 = std::chrono::steady_clock::now();
    while (clock.reads.load() < from + 4) {
        ASSERT_LT(std::chrono::steady_clock::now() - t0, seconds(10)) << "no sweep";
        std::this_thread::sleep_for(milliseconds(1));
    }
}

std::string hostOf(int port) {
    return "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
}

// 408 and the close, exactly when `limit` has passed since the test moved the clock last.
void expect408AtTheLimit(int fd, FakeClock& clock, milliseconds limit) {
    clock.advance(limit - milliseconds(1));
    letItSweep(clock);
    EXPECT_TRUE(quietAndOpen(fd)) << "cut short";
    clock.advance(milliseconds(1));
    letItSweep(clock);
    const std::string got = readToClose(fd);
    EXPECT_EQ(got.rfind("HTTP/1.1 408 ", 0), 0u) << got;
    EXPECT_NE(got.find("Connection: close\r\n"), std::string::npos) << got;
}

TEST(ServerDeadlines, AHeadStillArrivingAtItsLimitGets408AndTheClose) {
    static FakeClock clock;
    const int port = freePort();
    serveOn(port, ServerLimits(), clock);
    const int fd = connectTo(port);
    clock.advance(seconds(30));  // idle a while first
    sendText(fd, "GET / HTTP/1.1\r\n");
    letItSweep(clock);  // its first byte is taken: the head's limit runs from here
    expect408AtTheLimit(fd, clock, seconds(10));
    ::close(fd);
}

TEST(ServerDeadlines, ABodyStillArrivingAtItsLimitGets408AndTheClose) {
    static FakeClock clock;
    const int port = freePort();
    serveOn(port, ServerLimits(), clock);
    const int fd = connectTo(port);
    sendText(fd, "POST / HTTP/1.1\r\n" + hostOf(port));
    letItSweep(clock);
    clock.advance(seconds(5));  // the head ends halfway through its limit
    sendText(fd, "Content-Length: 5\r\nExpect: 100-continue\r\n\r\nab");
    // The head is taken (its "100 Continue" is out): the body's limit runs from here.
    ASSERT_NE(readUntil(fd, "\r\n\r\n").find("100 Continue"), std::string::npos);
    expect408AtTheLimit(fd, clock, seconds(10));
    ::close(fd);
}

TEST(ServerDeadlines, AnIdleConnectionIsClosedAtItsLimitWithNothingSent) {
    static FakeClock clock;
    const int port = freePort();
    serveOn(port, ServerLimits(), clock);
    const int fd = connectTo(port);
    sendText(fd, "GET / HTTP/1.1\r\n" + hostOf(port) + "\r\n");
    ASSERT_NE(readUntil(fd, "\r\n\r\nok").find("200 OK"), std::string::npos);
    letItSweep(clock);  // the answer is done with: the idle wait has begun
    clock.advance(seconds(60) - milliseconds(1));
    letItSweep(clock);
    EXPECT_TRUE(quietAndOpen(fd)) << "cut short";
    clock.advance(milliseconds(1));
    letItSweep(clock);
    EXPECT_EQ(readToClose(fd), "");
    ::close(fd);
}

TEST(ServerDeadlines, AnAnswerNotTakenWithinTheSendLimitIsCutOffThere) {
    // A page far larger than what the system buffers between the two ends (4 MiB at most on
    // the server's side, 4 KiB on the reader's): while the connection is open, a reader gets
    // more than that; once it is closed, less than the whole page.
    static FakeClock clock;
    const int port = freePort();
    constexpr size_t kPage = 24 << 20, kMoreThanBuffered = 12 << 20;
    serveOn(port, ServerLimits(), clock, std::string(kPage, 'p'));
    const int fd = connectTo(port, 4096);
    sendText(fd, "GET / HTTP/1.1\r\n" + hostOf(port) + "\r\n");
    letItSweep(clock);  // the answer has started: the send limit runs from here
    clock.advance(seconds(60) - milliseconds(1));
    letItSweep(clock);
    size_t got = 0;
    char buf[65536];
    while (got < kMoreThanBuffered) {
        const ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    EXPECT_GE(got, kMoreThanBuffered) << "cut short";
    clock.advance(milliseconds(1));
    letItSweep(clock);
    for (ssize_t n; (n = ::read(fd, buf, sizeof(buf))) > 0;) got += static_cast<size_t>(n);
    EXPECT_LT(got, kPage) << "not cut off";
    ::close(fd);
}

TEST(ServerCap, PastTheCapTheConnectionThatWaitedLongestIsClosed) {
    static FakeClock clock;
    const int port = freePort();
    ServerLimits limits;
    limits.connections = 16;
    serveOn(port, limits, clock);
    const std::string request = "GET / HTTP/1.1\r\n" + hostOf(port) + "\r\n";
    std::vector<int> fds;
    // Each is answered, so each is held, in the order opened.
    const auto open = [&] {
        fds.push_back(connectTo(port));
        sendText(fds.back(), request);
        ASSERT_NE(readUntil(fds.back(), "\r\n\r\nok").find("200 OK"), std::string::npos);
    };
    for (int i = 0; i < 16; ++i) open();
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(quietAndOpen(fds[i])) << i;
    // The first is answered again: now the second has waited longest.
    sendText(fds[0], request);
    ASSERT_NE(readUntil(fds[0], "\r\n\r\nok").find("200 OK"), std::string::npos);
    open();
    EXPECT_EQ(readToClose(fds[1]), "");
    for (int i : {0, 2, 3, 15, 16}) EXPECT_TRUE(quietAndOpen(fds[i])) << i;
    open();
    EXPECT_EQ(readToClose(fds[2]), "");
    for (int i : {0, 3, 15, 16, 17}) EXPECT_TRUE(quietAndOpen(fds[i])) << i;
    for (int fd : fds) ::close(fd);
}

}  // namespace
}  // namespace vexaro
