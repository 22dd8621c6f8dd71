// What a connection is waiting for and until when: the time limits of one connection as a pure
// state machine over the times it is given.
#pragma once

#include <chrono>

#include "net_limits.h"

namespace vexaro {

enum class Phase {
    Idle,       // for the first byte of a request
    Head,       // for the rest of the head
    Body,       // for the body
    Sending,    // for the peer to take an answer
    Lingering,  // after a refusal, for the peer to stop sending
};

// What a connection whose deadline has passed gets.
enum class Expiry {
    None,    // its deadline has not come
    Refuse,  // a request still arriving: 408, then the close
    Close,   // the close alone
};

class Deadlines {
  public:
    using ms = std::chrono::milliseconds;
    explicit Deadlines(const ServerLimits& limits) : limits_(limits) {}

    void idle(ms now) { wait(Phase::Idle, now, limits_.idle); }
    // The first byte of a request (after an idle wait, or pipelined after an answer).
    void head(ms now) { wait(Phase::Head, now, limits_.head); }
    // The head is complete; its body, if any, is to come.
    void body(ms now) { wait(Phase::Body, now, limits_.body); }
    // An answer starts to go out: the peer may take what is left of the connection's send limit.
    void sending(ms now);
    // The answer started at the last sending() was taken.
    void sent(ms now);
    void lingering(ms now) { wait(Phase::Lingering, now, limits_.linger); }

    Phase phase() const { return phase_; }
    ms deadline() const { return deadline_; }
    // What the connection gets at `now`: nothing before its deadline, from it on a 408 while a
    // request is still arriving, else the close.
    Expiry due(ms now) const;

  private:
    void wait(Phase p, ms now, ms limit) {
        phase_ = p;
        deadline_ = now + limit;
    }

    const ServerLimits& limits_;
    Phase phase_ = Phase::Idle;
    ms deadline_{0};
    ms waitedToSend_{0};  // all answers taken so far, from their start until taken
    ms sendingSince_{0};
};

}  // namespace vexaro
