// The connection cap: 1,024 connections shared by the serving threads, and the one closed for a
// new connection past a thread's share is the one that has waited longest.
#include "net_cap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vexaro {
namespace {

TEST(ConnectionShare, TheCapIs1024SharedByTheThreadsWithinTheDescriptors) {
    const size_t cap = ServerLimits().connections;
    const struct {
        size_t descriptors, threads, share;
    } cases[] = {
        {1 << 20, 1, 1024},   {1 << 20, 2, 512},  {1 << 20, 3, 341},
        {1024 + 64, 1, 1024},  // exactly enough beside the spare descriptors
        {1024 + 63, 1, 1023}, {1024, 2, 480},     {64 + 16, 1, 16},  // never fewer than 16 a thread
        {10, 1, 16},          {1 << 20, 100, 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(connectionShare(cap, c.descriptors, c.threads), c.share)
            << c.descriptors << " descriptors, " << c.threads << " threads";
    }
}

struct Conn {
    int id;
    std::vector<int>* closed;
    Listing<Conn> listing;
    void close() { closed->push_back(id); }
};

TEST(WaitOrder, PastTheCapTheConnectionThatWaitedLongestIsClosed) {
    std::vector<int> closed;
    WaitOrder<Conn> order(1024);
    std::vector<std::shared_ptr<Conn>> conns;
    const auto open = [&](int id) {
        conns.push_back(std::make_shared<Conn>(Conn{id, &closed, {}}));
        order.admit(conns.back());
    };
    for (int i = 0; i < 1024; ++i) open(i);
    EXPECT_TRUE(closed.empty()) << "the 1,024th fits";
    EXPECT_EQ(order.size(), 1024u);
    order.touch(*conns[1]);  // answered: it has waited least now
    open(1024);
    open(1025);
    EXPECT_EQ(closed, (std::vector<int>{0, 2}));
    EXPECT_EQ(order.size(), 1024u);
    // A connection gone by itself is skipped, and one forgotten is no longer listed.
    order.forget(*conns[3]);
    conns[4].reset();
    open(1026);
    EXPECT_EQ(closed, (std::vector<int>{0, 2}));  // the forgotten one left room
    open(1027);
    EXPECT_EQ(closed, (std::vector<int>{0, 2, 5}));
}

}  // namespace
}  // namespace vexaro
