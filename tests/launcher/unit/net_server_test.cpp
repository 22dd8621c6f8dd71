// The asset server on real loopback sockets: the port is held against a second endpoint and
// other programs, a serving endpoint answers on all its loops, and bytes sent from their file
// arrive as they are in memory.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "loopback.h"
#include "net.h"
#include "platform_posix.h"

namespace vexaro {
namespace {

using testing::freePort;

// A plain listener on the port, as a program that is not a launcher holds it.
int holdPort(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(LoopbackEndpoint, ASecondInstanceOrAForeignProgramCannotShareThePort) {
    const int port = freePort();
    PosixPlatform a, b;
    LoopbackEndpoint first(port, a, a);
    ASSERT_TRUE(first.bind());
    LoopbackEndpoint second(port, b, b);
    EXPECT_FALSE(second.bind());
    EXPECT_EQ(holdPort(port), -1);
}

TEST(LoopbackEndpoint, APortHeldByAnotherProgramIsNotBound) {
    const int port = freePort();
    const int held = holdPort(port);
    ASSERT_GE(held, 0);
    PosixPlatform p;
    LoopbackEndpoint endpoint(port, p, p);
    EXPECT_FALSE(endpoint.bind());
    ::close(held);
    EXPECT_TRUE(endpoint.bind());
}

// Read-only bytes of the executable, larger than a body sent in one write.
constexpr auto kBig = [] {
    std::array<unsigned char, 40001> a{};
    for (size_t i = 0; i + 1 < a.size(); ++i) a[i] = static_cast<unsigned char>('a' + i * 7 % 26);
    return a;
}();

// All that `fd` gives until its end.
std::string readAll(int fd) {
    std::string out;
    char buf[8192];
    for (ssize_t n; (n = ::read(fd, buf, sizeof(buf))) > 0;)
        out.append(buf, static_cast<size_t>(n));
    return out;
}

TEST(PosixPlatform, SendsBytesOfTheImageAndOfFileBackedMemoryFromTheirFiles) {
    PosixPlatform p;
    const char* memory = p.fileBackedMemory(1000);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(p.fileBackedMemory(10), nullptr);  // one block a process
    ASSERT_TRUE(p.writeFileBacked(0, "0123456789"));
    ASSERT_TRUE(p.writeFileBacked(990, "abcdefghij"));  // ends where the block ends
    EXPECT_FALSE(p.writeFileBacked(995, "abcdefghij"));
    EXPECT_FALSE(p.writeFileBacked(1001, ""));
    EXPECT_EQ(std::string(memory, 10), "0123456789");  // what the file holds, in memory
    EXPECT_EQ(std::string(memory + 990, 10), "abcdefghij");
    const std::string heap(100, 'x');
    const std::string stack = "on the stack";
    EXPECT_LT(p.fileOf(heap.data(), heap.size()).file, 0);
    EXPECT_LT(p.fileOf(stack.data(), stack.size()).file, 0);
    EXPECT_LT(p.fileOf(memory + 990, 20).file, 0);  // runs past the block
    const auto* big = reinterpret_cast<const char*>(kBig.data());
    const struct {
        const char* bytes;
        size_t size;
    } cases[] = {{memory + 3, 7}, {big, kBig.size() - 1}, {big + 12345, 100}};
    for (const auto& c : cases) {
        const FileSpan at = p.fileOf(c.bytes, c.size);
        ASSERT_GE(at.file, 0);
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        size_t done = 0;
        std::string got;
        while (done < c.size) {
            const long long n = p.sendFile(static_cast<std::uintptr_t>(pair[0]),
                                           {at.file, at.offset + done}, c.size - done);
            ASSERT_GT(n, 0);
            done += static_cast<size_t>(n);
            if (done < c.size) {
                char buf[65536];
                const ssize_t r = ::read(pair[1], buf, sizeof(buf));
                ASSERT_GT(r, 0);
                got.append(buf, static_cast<size_t>(r));
            }
        }
        ::close(pair[0]);
        got += readAll(pair[1]);
        ::close(pair[1]);
        EXPECT_EQ(got, std::string(c.bytes, c.size));
    }
}

TEST(PosixPlatform, AcceptedSocketsKeepTheListenersNoDelay) {
    PosixPlatform p;
    const int port = freePort();
    const int l = socket(AF_INET, SOCK_STREAM, 0);
    p.listenerOptions(static_cast<std::uintptr_t>(l));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    ASSERT_EQ(::bind(l, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    ASSERT_EQ(::listen(l, 4), 0);
    const int c = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    const int s = ::accept(l, nullptr, nullptr);
    ASSERT_GE(s, 0);
    p.acceptedOptions(static_cast<std::uintptr_t>(s));
    int on = 0;
    socklen_t len = sizeof(on);
    ASSERT_EQ(getsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, &len), 0);
    EXPECT_NE(on, 0);
    ::close(s);
    ::close(c);
    ::close(l);
}

TEST(LoopbackEndpoint, AnswersEveryConnectionOnThreeLoopsWhileKeepingThePort) {
    // Serving threads run for the rest of the process, as in the launcher: what they use is
    // never destroyed (the endpoint is left to the process's end on purpose).
    static const int port = freePort();
    static PosixPlatform p;
    static LoopbackEndpoint& endpoint = *std::make_unique<LoopbackEndpoint>(port, p, p).release();
    // big.txt lies in the executable's read-only bytes: it is sent from the file.
    static const AssetEntry entries[] = {{"big.txt", "text/plain", 0, kBig.size() - 1, 0, 0, 0, 0},
                                         {"index.html", "text/html", 0, 2, 0, 0, 0, 0}};
    static const AssetTree tree(entries, 2, kBig.data());
    static const Routes routes(tree, "20261218025943", port);
    ASSERT_TRUE(endpoint.bind());
    endpoint.serve(routes, 3);
    // New connections go to whichever loop takes them first; every one is answered.
    for (int i = 0; i < 60; ++i) ASSERT_EQ(httpGet(port, "/__ver"), "20261218025943") << i;
    const std::string big(reinterpret_cast<const char*>(kBig.data()), kBig.size() - 1);
    EXPECT_EQ(httpGet(port, "/"), big.substr(0, 2));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(httpGet(port, "/big.txt"), big) << i;
    PosixPlatform other;
    LoopbackEndpoint again(port, other, other);
    EXPECT_FALSE(again.bind());
}

TEST(LoopbackEndpoint, AClosingAnswerLargerThanOneSendArrivesWhole) {
    // Bytes on the heap lie in no file: the answer is written from memory, held back for the
    // close, and what the first send cannot take follows.
    static const int port = freePort();
    static PosixPlatform p;
    static LoopbackEndpoint& endpoint = *std::make_unique<LoopbackEndpoint>(port, p, p).release();
    static const std::string& blob = *std::make_unique<std::string>([] {
                                          std::string b(3 << 20, '\0');
                                          for (size_t i = 0; i < b.size(); ++i)
                                              b[i] = static_cast<char>('A' + i * 13 % 26);
                                          return b;
                                      }())
                                          .release();
    static const AssetEntry entries[] = {{"index.html", "text/html", 0, blob.size(), 0, 0, 0, 0}};
    static const AssetTree tree(entries, 1, reinterpret_cast<const unsigned char*>(blob.data()));
    static const Routes routes(tree, "20261218025943", port);
    ASSERT_TRUE(endpoint.bind());
    endpoint.serve(routes, 1);
    EXPECT_LT(p.fileOf(blob.data(), blob.size()).file, 0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(httpGet(port, "/") == blob) << i;
}

TEST(LoopbackEndpoint, TheSendLimitCoversAllOfAConnectionsAnswers) {
    // 400 pipelined requests for a page of 8,000 bytes, answered to a reader that takes 4 KiB
    // at a time: each answer waits a moment for it, well under the limit, but together they
    // wait longer. A reader that keeps up gets every answer under the same limit.
    static const int port = freePort();
    static PosixPlatform p;
    static LoopbackEndpoint& endpoint = *std::make_unique<LoopbackEndpoint>(port, p, p).release();
    static const std::string& page = *std::make_unique<std::string>(8000, 'p').release();
    static const AssetEntry entries[] = {{"index.html", "text/html", 0, page.size(), 0, 0, 0, 0}};
    static const AssetTree tree(entries, 1, reinterpret_cast<const unsigned char*>(page.data()));
    static const Routes routes(tree, "20261218025943", port);
    ServerLimits limits;
    limits.send = std::chrono::seconds(2);
    ASSERT_TRUE(endpoint.bind());
    endpoint.serve(routes, 1, limits);

    constexpr int kRequests = 400;
    const std::string request =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    const struct {
        int receiveBuffer;                // 0: the system's
        std::chrono::milliseconds pause;  // after each read
        bool allAnswered;
    } cases[] = {{0, std::chrono::milliseconds(0), true},
                 {4096, std::chrono::milliseconds(50), false}};
    for (const auto& c : cases) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (c.receiveBuffer > 0) {
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &c.receiveBuffer, sizeof(c.receiveBuffer));
        }
        const timeval wake{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wake, sizeof(wake));
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
        std::thread writer([fd, &request] {
            std::string all;
            for (int i = 0; i < kRequests; ++i) all += request;
            for (size_t at = 0; at < all.size();) {
                const ssize_t n = ::send(fd, all.data() + at, all.size() - at, MSG_NOSIGNAL);
                if (n <= 0) return;
                at += static_cast<size_t>(n);
            }
        });
        const auto t0 = std::chrono::steady_clock::now();
        std::string got;
        size_t answer = 0;  // the size of one answer, head and page
        bool ended = false;
        char buf[4096];
        while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(30)) {
            const ssize_t n = ::read(fd, buf, sizeof(buf));
            if (n == 0) {
                ended = true;
                break;
            }
            if (n > 0) got.append(buf, static_cast<size_t>(n));
            const size_t head = got.find("\r\n\r\n");
            if (answer == 0 && head != std::string::npos) answer = head + 4 + page.size();
            if (answer > 0 && got.size() >= kRequests * answer) break;
            std::this_thread::sleep_for(c.pause);
        }
        ::shutdown(fd, SHUT_RDWR);
        writer.join();
        ::close(fd);
        ASSERT_GT(answer, 0u) << c.pause.count();
        if (c.allAnswered) {
            EXPECT_FALSE(ended);
            EXPECT_EQ(got.size(), kRequests * answer);
        } else {
            EXPECT_TRUE(ended) << "held for 30 s";
            EXPECT_LT(got.size(), kRequests * answer);
        }
    }
}

}  // namespace
}  // namespace vexaro
