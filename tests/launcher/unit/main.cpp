// The unit tests' runner: GoogleTest with a time limit on every test, so that a test that hangs
// or spins fails, naming itself, instead of holding the run forever.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Far above the slowest test (a few seconds of real sockets), on a loaded machine too.
constexpr std::chrono::seconds kTestLimit{60};

class Watchdog : public ::testing::EmptyTestEventListener {
  public:
    explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { watch(); }) {}
    ~Watchdog() override {
        {
            std::lock_guard<std::mutex> l(m_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    void OnTestStart(const ::testing::TestInfo& t) override {
        std::lock_guard<std::mutex> l(m_);
        running_ = std::string(t.test_suite_name()) + "." + t.name();
        deadline_ = Clock::now() + limit_;
        cv_.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::lock_guard<std::mutex> l(m_);
        running_.clear();
        cv_.notify_all();
    }

  private:
    using Clock = std::chrono::steady_clock;

    void watch() {
        std::unique_lock<std::mutex> l(m_);
        while (!done_) {
            if (running_.empty()) {
                cv_.wait(l);
            } else if (cv_.wait_until(l, deadline_) == std::cv_status::timeout &&
                       !running_.empty() && Clock::now() >= deadline_) {
                std::fprintf(stderr, "[  TIMEOUT ] %s ran past %lld s: the run fails\n",
                             running_.c_str(), static_cast<long long>(limit_.count()));
                std::fflush(stderr);
                _exit(1);
            }
        }
    }

    const std::chrono::seconds limit_;
    std::mutex m_;
    std::condition_variable cv_;
    std::string running_;  // the test under way, empty between tests
    Clock::time_point deadline_;
    bool done_ = false;
    std::thread thread_;  // last: it starts once the rest is set up
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Watchdog watchdog(kTestLimit);
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(&watchdog);
    const int result = RUN_ALL_TESTS();
    listeners.Release(&watchdog);  // it stays this function's to destroy
    return result;
}
