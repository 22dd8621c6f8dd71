// A connection's deadlines with the limits the server runs with: each passes exactly at its
// limit, not a millisecond before, counted from the moment its wait began.
#include "net_deadlines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vexaro {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr milliseconds kStart{5000000};

struct Case {
    std::string wait;
    // Brings the deadlines into the wait, which begins at kStart.
    std::function<void(Deadlines&)> begin;
    milliseconds limit;
    Phase phase;
    Expiry expiry;
};

TEST(Deadlines, EachWaitEndsExactlyAtItsLimit) {
    const ServerLimits limits;
    const Case cases[] = {
        {"idle, for the next request", [](Deadlines& d) { d.idle(kStart); }, seconds(60),
         Phase::Idle, Expiry::Close},
        // The head's limit runs from the first byte, even after an idle wait.
        {"head, from its first byte",
         [](Deadlines& d) {
             d.idle(kStart - seconds(50));
             d.head(kStart);
         },
         seconds(10), Phase::Head, Expiry::Refuse},
        // The body's limit runs from the end of the head, not from its first byte.
        {"body, from the end of the head",
         [](Deadlines& d) {
             d.head(kStart - seconds(9));
             d.body(kStart);
         },
         seconds(10), Phase::Body, Expiry::Refuse},
        {"send, the first answer", [](Deadlines& d) { d.sending(kStart); }, seconds(60),
         Phase::Sending, Expiry::Close},
        {"linger, after a refusal", [](Deadlines& d) { d.lingering(kStart); }, seconds(2),
         Phase::Lingering, Expiry::Close},
    };
    for (const Case& c : cases) {
        Deadlines d(limits);
        c.begin(d);
        EXPECT_EQ(d.phase(), c.phase) << c.wait;
        EXPECT_EQ(d.due(kStart), Expiry::None) << c.wait;
        EXPECT_EQ(d.due(kStart + c.limit - milliseconds(1)), Expiry::None) << c.wait;
        EXPECT_EQ(d.due(kStart + c.limit), c.expiry) << c.wait;
        EXPECT_EQ(d.due(kStart + c.limit + seconds(100)), c.expiry) << c.wait;
    }
}

TEST(Deadlines, TheSendLimitIsSharedByAllOfAConnectionsAnswers) {
    const ServerLimits limits;
    Deadlines d(limits);
    d.sending(kStart);
    d.sent(kStart + seconds(25));  // taken after 25 s
    d.idle(kStart + seconds(25));
    d.head(kStart + seconds(100));  // time spent waiting for requests does not count
    d.body(kStart + seconds(101));
    const milliseconds second = kStart + seconds(102);
    d.sending(second);  // 35 s are left
    EXPECT_EQ(d.due(second + seconds(35) - milliseconds(1)), Expiry::None);
    EXPECT_EQ(d.due(second + seconds(35)), Expiry::Close);
    d.sent(second + seconds(35));
    // With nothing left, the next answer must be taken at once.
    d.sending(second + seconds(200));
    EXPECT_EQ(d.due(second + seconds(200)), Expiry::Close);
}

TEST(Deadlines, LimitsSetByATestAreTheOnesKept) {
    ServerLimits limits;
    limits.head = milliseconds(30);
    limits.body = milliseconds(40);
    limits.idle = milliseconds(50);
    Deadlines d(limits);
    const struct {
        void (Deadlines::*begin)(milliseconds);
        milliseconds limit;
    } cases[] = {{&Deadlines::head, milliseconds(30)},
                 {&Deadlines::body, milliseconds(40)},
                 {&Deadlines::idle, milliseconds(50)}};
    for (const auto& c : cases) {
        (d.*c.begin)(kStart);
        EXPECT_EQ(d.due(kStart + c.limit - milliseconds(1)), Expiry::None) << c.limit.count();
        EXPECT_NE(d.due(kStart + c.limit), Expiry::None) << c.limit.count();
    }
}

}  // namespace
}  // namespace vexaro
