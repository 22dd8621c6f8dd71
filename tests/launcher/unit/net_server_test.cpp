// The asset server on real loopback sockets: the port's claim keeps a second endpoint out,
// a failed bind gives the claim back, and a serving endpoint answers on all its loops.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "net.h"
#include "platform_posix.h"

namespace vexaro {
namespace {

// A loopback port that was free a moment ago.
int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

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
    EXPECT_EQ(b.claimPort(port), PortClaim::Taken);
    EXPECT_EQ(holdPort(port), -1);
}

TEST(LoopbackEndpoint, AFailedBindGivesTheClaimBack) {
    const int port = freePort();
    const int held = holdPort(port);
    ASSERT_GE(held, 0);
    PosixPlatform p;
    LoopbackEndpoint endpoint(port, p, p);
    EXPECT_FALSE(endpoint.bind());
    PosixPlatform other;
    EXPECT_EQ(other.claimPort(port), PortClaim::Held);
    other.releasePort();
    ::close(held);
    EXPECT_TRUE(endpoint.bind());
}

TEST(LoopbackEndpoint, ServesOnEveryLoopWhileKeepingThePort) {
    // Serving threads run for the rest of the process, as in the launcher: what they use is
    // never destroyed (the endpoint is left to the process's end on purpose).
    static const int port = freePort();
    static PosixPlatform p;
    static LoopbackEndpoint& endpoint = *std::make_unique<LoopbackEndpoint>(port, p, p).release();
    static const unsigned char blob[] = "hi";
    static const AssetEntry entries[] = {{"index.html", "text/html", 0, 2, 0, 0, 0, 0}};
    static const AssetTree tree(entries, 1, blob);
    static const Routes routes(tree, "20261218025943", port);
    ASSERT_TRUE(endpoint.bind());
    endpoint.serve(routes, 3);
    // New connections spread over the loops' listeners; every one is answered.
    for (int i = 0; i < 60; ++i) ASSERT_EQ(httpGet(port, "/__ver"), "20261218025943") << i;
    EXPECT_EQ(httpGet(port, "/"), "hi");
    PosixPlatform other;
    LoopbackEndpoint again(port, other, other);
    EXPECT_FALSE(again.bind());
}

}  // namespace
}  // namespace vexaro
