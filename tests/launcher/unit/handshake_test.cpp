#include "handshake.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace vexaro {
namespace {

using testing::FakePlatform;

// A holder of the port: binds fail `failingBinds` times, "/__ver" answers `ver`.
class FakeEndpoint : public Endpoint {
  public:
    FakeEndpoint(FakePlatform& p, int failingBinds, std::string ver)
        : p_(p), failing_(failingBinds), ver_(std::move(ver)) {}
    bool bind() override {
        p_.log.push_back("bind");
        return failing_-- <= 0;
    }
    std::string get(const std::string& path) override {
        p_.log.push_back("get " + path);
        return path == "/__ver" ? ver_ : "bye";
    }

  private:
    FakePlatform& p_;
    int failing_;
    std::string ver_;
};

const std::string kToken = "20261218025943";

TEST(Listen, FreePortIsBoundAtOnce) {
    FakePlatform p;
    FakeEndpoint ep(p, 0, "");
    EXPECT_TRUE(listen(ep, p, kToken));
    EXPECT_EQ(p.log, (std::vector<std::string>{"bind"}));
}

TEST(Listen, SameBuildBecomesGuestWithoutQuit) {
    FakePlatform p;
    FakeEndpoint ep(p, 1000, kToken);
    EXPECT_FALSE(listen(ep, p, kToken));
    EXPECT_EQ(p.log, (std::vector<std::string>{"bind", "get /__ver"}));
}

TEST(Listen, OtherBuildIsToldToQuitThenThePortIsTaken) {
    FakePlatform p;
    FakeEndpoint ep(p, 1, "20270101000000");
    EXPECT_TRUE(listen(ep, p, kToken));
    EXPECT_EQ(p.log,
              (std::vector<std::string>{"bind", "get /__ver", "get /__quit", "pause 300", "bind"}));
}

TEST(Listen, AnswersThatAreNotExactlyTheTokenCountAsAnotherBuild) {
    for (const std::string& ver :
         {kToken + "\n", " " + kToken, kToken.substr(0, 13), std::string()}) {
        FakePlatform p;
        FakeEndpoint ep(p, 1, ver);
        EXPECT_TRUE(listen(ep, p, kToken)) << ver;
        EXPECT_EQ(p.log[2], "get /__quit") << ver;
    }
}

TEST(Listen, ForeignHolderCostsTwentyAttemptsThenGuest) {
    FakePlatform p;
    FakeEndpoint ep(p, 1000, "<html>hello</html>");
    EXPECT_FALSE(listen(ep, p, kToken));
    std::map<std::string, int> counts;
    for (const auto& e : p.log) counts[e]++;
    EXPECT_EQ(counts["bind"], 20);
    EXPECT_EQ(counts["get /__ver"], 20);
    EXPECT_EQ(counts["get /__quit"], 20);
    EXPECT_EQ(counts["pause 300"], 20);
    EXPECT_EQ(p.log.size(), 80u);
    EXPECT_EQ(p.log.back(), "pause 300");
    EXPECT_EQ(p.nowMs, 6000);
}

TEST(AppUrl, EndsInTheToken) {
    EXPECT_EQ(appUrl(48610, kToken), "http://127.0.0.1:48610/?v=20261218025943");
}

}  // namespace
}  // namespace vexaro
