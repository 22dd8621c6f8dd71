// The clock the asset server counts its deadlines by, behind a narrow interface so that tests
// can move it by hand.
#pragma once

#include <chrono>

namespace vexaro {

class Clock {
  public:
    virtual ~Clock() = default;
    // Only moves forward, from an arbitrary start; may be read from any thread.
    virtual std::chrono::milliseconds now() = 0;
};

class SteadyClock final : public Clock {
  public:
    std::chrono::milliseconds now() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

}  // namespace vexaro
