#include "handshake.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace vexaro {
namespace {

using testing::FakePlatform;

// A holder of the port: binds fail `failingBinds` times, "/__ver" answers `ver`, "/" its
// page, and each request takes `ms` (a holder that never answers uses up get's limit).
class FakeEndpoint : public Endpoint {
  public:
    FakeEndpoint(FakePlatform& p, int failingBinds, std::string ver, long long ms = 0)
        : p_(p), failing_(failingBinds), ver_(std::move(ver)), ms_(ms) {}
    bool bind() override {
        p_.log.push_back("bind");
        return failing_-- <= 0;
    }
    std::string get(const std::string& path) override {
        p_.log.push_back("get " + path);
        p_.nowMs += ms_;
        if (ms_ >= kGetLimitMs) return "";
        return path == "/__ver" ? ver_ : path == "/" ? kPage : "bye";
    }
    static constexpr long long kGetLimitMs = 2000;
    static inline const std::string kPage = "<html><title>Its own page</title></html>";

  private:
    FakePlatform& p_;
    int failing_;
    std::string ver_;
    long long ms_;
};

const std::string kToken = "20261218025943";

// The log of one run of listen against `ep`, and what it returned.
struct Attempts {
    Listened got;
    std::vector<std::string> log;
    long long ms;
};

Attempts run(int failingBinds, const std::string& ver, long long ms = 0) {
    FakePlatform p;
    FakeEndpoint ep(p, failingBinds, ver, ms);
    const Listened got = listen(ep, p, kToken);
    return {got, p.log, p.nowMs};
}

TEST(Listen, FreePortIsBoundAtOnce) {
    const Attempts r = run(0, "");
    EXPECT_EQ(r.got.use, PortUse::Serving);
    EXPECT_EQ(r.log, (std::vector<std::string>{"bind"}));
}

TEST(Listen, SameBuildBecomesGuestWithoutQuit) {
    const Attempts r = run(1000, kToken);
    EXPECT_EQ(r.got.use, PortUse::Guest);
    EXPECT_EQ(r.log, (std::vector<std::string>{"bind", "get /__ver"}));
}

TEST(Listen, OtherBuildIsToldToQuitThenThePortIsTaken) {
    const Attempts r = run(1, "20270101000000");
    EXPECT_EQ(r.got.use, PortUse::Serving);
    EXPECT_EQ(r.log,
              (std::vector<std::string>{"bind", "get /__ver", "get /__quit", "pause 300", "bind"}));
}

TEST(Listen, AnswersThatAreNotExactlyTheTokenAreToldToQuitOnce) {
    for (const std::string& ver :
         {kToken + "\n", " " + kToken, kToken.substr(0, 13), std::string()}) {
        const Attempts r = run(1, ver);
        EXPECT_EQ(r.got.use, PortUse::Serving) << ver;
        EXPECT_EQ(r.log[2], "get /__quit") << ver;
    }
}

TEST(Listen, ForeignHolders) {
    const std::string error = "<html><title>404 Not Found</title></html>";
    const struct {
        const char* name;
        std::string ver;
        long long ms;  // each request
        int binds, vers, quits, pages;
        long long total;
    } cases[] = {
        // Told once, still there and still no launcher: foreign at the next attempt, named by
        // its own page rather than by what it answered to "/__ver".
        {"a web page", error, 0, 2, 2, 1, 1, 300},
        {"a token and a line break", kToken + "\n", 0, 2, 2, 1, 1, 300},
        {"a slow web page", error, 1500, 2, 2, 1, 1, 4 * 1500 + 300},
        // Empty answers but the port stays taken: asked until its time is up, told once.
        {"empty answers", "", 0, 15, 14, 1, 0, 14 * 300},
        // A holder that never answers uses that time up on its first two requests, and is not
        // asked for its page.
        {"no answer", "", 2000, 2, 1, 1, 0, 2000 + 2000 + 300},
        // A launcher that never lets go is asked each time, until its time is up.
        {"another build that keeps the port", "20270101000000", 0, 15, 14, 14, 0, 14 * 300},
    };
    for (const auto& c : cases) {
        const Attempts r = run(1000, c.ver, c.ms);
        EXPECT_EQ(r.got.use, PortUse::Foreign) << c.name;
        EXPECT_EQ(r.got.page, c.pages ? FakeEndpoint::kPage : "") << c.name;
        std::map<std::string, int> counts;
        for (const auto& e : r.log) counts[e]++;
        EXPECT_EQ(counts["bind"], c.binds) << c.name;
        EXPECT_EQ(counts["get /__ver"], c.vers) << c.name;
        EXPECT_EQ(counts["get /__quit"], c.quits) << c.name;
        EXPECT_EQ(counts["get /"], c.pages) << c.name;
        EXPECT_EQ(r.ms, c.total) << c.name;
    }
}

TEST(Listen, TheSameBuildTakingThePortMeanwhileMakesAGuest) {
    FakePlatform p;
    // A foreign holder that quits, and a second start of this build that takes its place.
    class Handover : public Endpoint {
      public:
        bool bind() override { return false; }
        std::string get(const std::string& path) override {
            if (path == "/__quit") quit_ = true;
            return quit_ ? kToken : "<html></html>";
        }

      private:
        bool quit_ = false;
    } ep;
    EXPECT_EQ(listen(ep, p, kToken).use, PortUse::Guest);
}

TEST(LooksLikeToken, FourteenDigitsOnly) {
    EXPECT_TRUE(looksLikeToken("20270101000000"));
    for (const std::string s : {"2027010100000", "202701010000000", "2027010100000a", ""}) {
        EXPECT_FALSE(looksLikeToken(s)) << s;
    }
}

TEST(HolderTitle, CleanedForATerminalOrADialog) {
    const struct {
        std::string answer, want;
    } cases[] = {
        {"<html><head><title>Welcome to nginx!</title>", "Welcome to nginx!"},
        {"<TITLE lang=en>\n  Trang   chủ\t</TITLE>", "Trang chủ"},
        {"<title>a\x1b[31mb\x07"
         "c\x7f</title>",
         "a[31mbc"},
        {"<title>\xc2\x9b"
         "2J bad\xff\xc3 ok</title>",
         "2J bad ok"},
        {"<title>\xed\xa0\x80\xe0\x80\xaf x</title>", "x"},
        {"no title here", ""},
        {"<title>never closed", ""},
        {"<title>" + std::string(100, 'x') + "</title>", std::string(80, 'x') + "…"},
        {"<title>" + std::string(79, 'x') + "ệ</title>", std::string(79, 'x') + "…"},
    };
    for (const auto& c : cases) EXPECT_EQ(holderTitle(c.answer), c.want) << c.answer;
}

TEST(ForeignPortMessage, NamesThePortTheHolderAndWhatToDo) {
    const std::string m =
        foreignPortMessage(48610, "<html><title>Welcome to nginx!</title></html>");
    for (const char* part : {"cổng 48610", "http://127.0.0.1:48610/", "“Welcome to nginx!”",
                             "Hãy tắt chương trình đó", "không tự đổi sang cổng khác"}) {
        EXPECT_NE(m.find(part), std::string::npos) << part << " in " << m;
    }
    EXPECT_EQ(m.back(), '\n');
    EXPECT_EQ(foreignPortMessage(48610, "").find("tiêu đề"), std::string::npos);
}

TEST(AppUrl, EndsInTheToken) {
    EXPECT_EQ(appUrl(48610, kToken), "http://127.0.0.1:48610/?v=20261218025943");
}

}  // namespace
}  // namespace vexaro
