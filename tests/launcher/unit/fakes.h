// A scripted platform with a fake clock that records every call, and a clock the tests move by
// hand, for the launcher core tests.
#pragma once

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "clock.h"
#include "platform.h"

namespace vexaro::testing {

class FakePlatform : public Platform, public ProcessProbe {
  public:
    // Scripted world.
    std::map<std::string, std::string> vars;
    std::map<std::string, FileKind> files;
    std::set<std::string> unstartable;       // programs whose start fails
    std::map<std::string, long long> runMs;  // how long a started program runs
    std::vector<RemoveResult> removeScript;  // answers of successive remove calls
    RemoveResult removeDefault = RemoveResult::Missing;
    std::map<std::string, std::string> links;
    std::set<long> livePids;
    bool root = false;

    // Record.
    long long nowMs = 0;
    std::vector<std::string> log;
    std::vector<long long> pauses;
    struct Start {
        std::string program;
        std::vector<std::string> args;
        bool hidden;
        std::vector<std::string> env;
    };
    std::vector<Start> starts;
    std::vector<std::string> told;

    std::string env(const std::string& name) override {
        auto it = vars.find(name);
        return it == vars.end() ? "" : it->second;
    }
    FileKind status(const std::string& path) override {
        auto it = files.find(path);
        return it == files.end() ? FileKind::Unreadable : it->second;
    }
    RemoveResult remove(const std::string& path) override {
        log.push_back("remove " + path);
        if (removes_ < removeScript.size()) return removeScript[removes_++];
        return removeDefault;
    }
    std::unique_ptr<Child> start(const std::string& program, const std::vector<std::string>& args,
                                 bool hidden, const std::vector<std::string>& env) override {
        log.push_back("start " + program);
        starts.push_back({program, args, hidden, env});
        if (unstartable.count(program)) return nullptr;
        auto it = runMs.find(program);
        return std::make_unique<FakeChild>(*this, program, it == runMs.end() ? 0 : it->second);
    }
    void tell(const std::string& message) override {
        log.push_back("tell");
        told.push_back(message);
    }
    void pause(std::chrono::milliseconds d) override {
        log.push_back("pause " + std::to_string(d.count()));
        pauses.push_back(d.count());
        nowMs += d.count();
    }
    std::chrono::milliseconds now() override { return std::chrono::milliseconds(nowMs); }
    [[noreturn]] void exitNow(int) override { throw std::runtime_error("exitNow"); }

    std::string readLink(const std::string& path) override {
        auto it = links.find(path);
        return it == links.end() ? "" : it->second;
    }
    bool processAlive(long pid) override { return livePids.count(pid) > 0; }
    bool isRoot() override { return root; }

  private:
    class FakeChild : public Child {
      public:
        FakeChild(FakePlatform& p, std::string name, long long ms)
            : p_(p), name_(std::move(name)), ms_(ms) {}
        void wait() override {
            p_.log.push_back("wait " + name_);
            p_.nowMs += ms_;
        }

      private:
        FakePlatform& p_;
        std::string name_;
        long long ms_;
    };
    size_t removes_ = 0;
};

// A clock that moves only when the test moves it; counts how often it is read, so that a test
// can wait until a server thread has read it again.
class FakeClock : public Clock {
  public:
    std::chrono::milliseconds now() override {
        reads.fetch_add(1);
        return std::chrono::milliseconds(ms.load());
    }
    void advance(std::chrono::milliseconds d) { ms.fetch_add(d.count()); }

    std::atomic<long long> ms{1000000};
    std::atomic<long long> reads{0};
};

}  // namespace vexaro::testing
