/*
 * Charges all answers of a connection to one send limit and decides what a passed deadline brings.
 */
#include "net_deadlines.h"

namespace vexaro {

void Deadlines::sending(ms now) {
    sendingSince_ = now;
    // With a limit of 100 ms and 130 already waited, the deadline is now.
    const ms left = limits_.send - waitedToSend_;
    wait(Phase::Sending, now, left > ms::zero() ? left : ms::zero());
}

void Deadlines::sent(ms now) {
    waitedToSend_ += now - sendingSince_;
}

Expiry Deadlines::due(ms now) const {
    if (now < deadline_) return Expiry::None;
    return phase_ == Phase::Head || phase_ == Phase::Body ? Expiry::Refuse : Expiry::Close;
}

}  // namespace vexaro
