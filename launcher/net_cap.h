// The connection cap: each serving thread's share of it, and the order in which a thread's
// connections have waited, which decides the one closed when a new one comes past the share.
#pragma once

#include <cstddef>
#include <list>
#include <memory>

#include "net_limits.h"

namespace vexaro {

// Each of `threads` threads' share of `connections`, within the `descriptors` the process may
// hold (kSpareDescriptors of them kept for other uses); never below kMinShare.
size_t connectionShare(size_t connections, size_t descriptors, size_t threads);

// The connections of one thread, the one that has waited longest (since it opened or was last
// answered) first. `Conn` has `close()` and a member `Listing<Conn> listing`. Touched by one
// thread only.
template <class Conn>
struct Listing {
    typename std::list<std::weak_ptr<Conn>>::iterator place;
    bool listed = false;
};

template <class Conn>
class WaitOrder {
  public:
    explicit WaitOrder(size_t cap) : cap_(cap) {}
    size_t size() const { return order_.size(); }
    size_t cap() const { return cap_; }
    void setCap(size_t cap) { cap_ = cap; }

    // Lists a new connection last, first closing the longest waiting ones while the share is
    // full.
    void admit(const std::shared_ptr<Conn>& c) {
        while (order_.size() >= cap_ && evictOldest()) {
        }
        c->listing.place = order_.insert(order_.end(), c);
        c->listing.listed = true;
    }
    // Moves a connection to the end of the order: it has just been answered.
    void touch(Conn& c) {
        if (c.listing.listed) order_.splice(order_.end(), order_, c.listing.place);
    }
    void forget(Conn& c) {
        if (c.listing.listed) order_.erase(c.listing.place);
        c.listing.listed = false;
    }
    // Closes the longest waiting connection; false when there is none.
    bool evictOldest() {
        while (!order_.empty()) {
            std::shared_ptr<Conn> victim = order_.front().lock();
            order_.pop_front();
            if (!victim) continue;
            victim->listing.listed = false;
            victim->close();
            return true;
        }
        return false;
    }
    // The connections still alive, in order.
    std::list<std::shared_ptr<Conn>> live() const {
        std::list<std::shared_ptr<Conn>> out;
        for (const auto& w : order_) {
            if (auto c = w.lock()) out.push_back(std::move(c));
        }
        return out;
    }

  private:
    std::list<std::weak_ptr<Conn>> order_;
    size_t cap_;
};

}  // namespace vexaro
