#include "routes.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace vexaro {
namespace {

const unsigned char kBlob[] = "<!doctype html>console.log(1)body{}WEBPIMG1offline";
const AssetEntry kEntries[] = {
    {"app.js", 15, 14},    {"img/q322.webp", 35, 8}, {"img/q323.webp", 35, 8},
    {"index.html", 0, 15}, {"style.css", 29, 6},     {"sw.js", 43, 7},
};
const AssetTree kTree(kEntries, 6, kBlob);
const Routes kRoutes(kTree, "20261218025943", 48610);

Request req(std::string path, std::string host = "127.0.0.1:48610") {
    Request r;
    r.path = std::move(path);
    r.hasHost = true;
    r.host = std::move(host);
    return r;
}

std::string header(const Answer& a, const std::string& name) {
    for (const auto& [n, v] : a.headers) {
        if (n == name) return v;
    }
    return "(none)";
}

TEST(Routes, ControlRoutes) {
    const Answer ver = kRoutes.answer(req("/__ver"));
    EXPECT_EQ(ver.status, 200);
    EXPECT_EQ(ver.body, "20261218025943");
    EXPECT_FALSE(ver.exitAfter);
    EXPECT_EQ(header(ver, "Cache-Control"), "(none)");
    const Answer quit = kRoutes.answer(req("/__quit"));
    EXPECT_EQ(quit.status, 200);
    EXPECT_EQ(quit.body, "bye");
    EXPECT_EQ(quit.exitAfter, kQuitDelay);
}

TEST(Routes, RetiringWorkerNotTheTreeFile) {
    const Answer a = kRoutes.answer(req("/sw.js"));
    EXPECT_EQ(a.status, 200);
    ASSERT_EQ(a.headers.size(), 2u);
    EXPECT_EQ(a.headers[0],
              std::make_pair(std::string("Content-Type"), std::string("application/javascript")));
    EXPECT_EQ(a.headers[1], std::make_pair(std::string("Cache-Control"), std::string("no-store")));
    EXPECT_EQ(a.body, kRetiringWorker);
    EXPECT_EQ(std::count(a.body.begin(), a.body.end(), '\n'), 1);
    EXPECT_NE(a.body.find("skipWaiting"), std::string_view::npos);
    EXPECT_NE(a.body.find("unregister"), std::string_view::npos);
    EXPECT_EQ(a.body.find("fetch"), std::string_view::npos);
}

TEST(Routes, FileServing) {
    const struct {
        std::string path;
        int status;
        std::string body, type;
    } cases[] = {
        {"/", 200, "<!doctype html>", "text/html; charset=utf-8"},
        {"/index.html", 200, "<!doctype html>", "text/html; charset=utf-8"},
        {"/app.js", 200, "console.log(1)", "text/javascript; charset=utf-8"},
        {"/style.css", 200, "body{}", "text/css; charset=utf-8"},
        {"/img/q323.webp", 200, "WEBPIMG1", "image/webp"},
        {"/img/q001.webp", 404, "", ""},
        {"/__ver/", 404, "", ""},
        {"/__VER", 404, "", ""},
        {"/img/", 404, "", ""},
        {"/img", 404, "", ""},
        {"//app.js", 404, "", ""},
        {"/../app.js", 404, "", ""},
        {"", 404, "", ""},
    };
    for (const auto& c : cases) {
        const Answer a = kRoutes.answer(req(c.path));
        EXPECT_EQ(a.status, c.status) << c.path;
        if (c.status == 200) {
            EXPECT_EQ(a.body, c.body) << c.path;
            EXPECT_EQ(header(a, "Content-Type"), c.type) << c.path;
            EXPECT_EQ(header(a, "Cache-Control"), "no-store") << c.path;
        } else {
            EXPECT_EQ(header(a, "Cache-Control"), "(none)") << c.path;
            EXPECT_EQ(header(a, "Content-Type"), "text/plain; charset=utf-8") << c.path;
            EXPECT_FALSE(a.body.empty()) << c.path;
        }
    }
}

TEST(Routes, HostMustNameThisEndpoint) {
    const struct {
        bool has;
        std::string host;
        int status;
    } cases[] = {
        {true, "127.0.0.1:48610", 200},
        {true, "LOCALHOST:48610", 200},
        {true, "localhost:48610", 200},
        {true, "127.0.0.1", 403},
        {true, "127.0.0.1:48611", 403},
        {true, "evil.example:48610", 403},
        {true, "", 403},
        {false, "", 403},
        {true, "127.0.0.1:48610.x", 403},
    };
    for (const char* path : {"/", "/__ver", "/__quit", "/sw.js", "/missing"}) {
        for (const auto& c : cases) {
            Request r = req(path, c.host);
            r.hasHost = c.has;
            const Answer a = kRoutes.answer(r);
            const int want = c.status == 200 && std::string(path) == "/missing" ? 404 : c.status;
            EXPECT_EQ(a.status, want) << path << " Host " << c.host;
            if (a.status == 403) {
                EXPECT_FALSE(a.exitAfter);
            }
        }
    }
}

TEST(Routes, ControlRoutesRefuseWhatAWebPageCanSend) {
    for (int which = 0; which < 3; ++which) {
        for (const char* path : {"/__ver", "/__quit"}) {
            Request r = req(path);
            r.hasOrigin = which == 0;
            r.hasSecFetchSite = which == 1;
            r.hasSecFetchMode = which == 2;
            const Answer a = kRoutes.answer(r);
            EXPECT_EQ(a.status, 403) << path << which;
            EXPECT_FALSE(a.exitAfter) << path << which;
        }
        // The page's own requests carry them too and are served.
        Request page = req("/");
        page.hasOrigin = page.hasSecFetchSite = page.hasSecFetchMode = true;
        EXPECT_EQ(kRoutes.answer(page).status, 200);
    }
}

TEST(Routes, RangeAndConditionalHeadersGetTheWholeFile) {
    const Answer plain = kRoutes.answer(req("/app.js"));
    for (const std::string range : {"bytes=0-3", "bytes=5-", "bytes=-4", "bytes=0-1,4-6",
                                    "bytes=100-200", "bytes=9-2", "bytes=x", "lines=1-2", ""}) {
        for (const bool conditional : {false, true}) {
            Request r = req("/app.js");
            r.range = range;
            r.conditional = conditional;
            const Answer a = kRoutes.answer(r);
            EXPECT_EQ(a.status, 200) << range;
            EXPECT_EQ(a.body, "console.log(1)") << range;
            EXPECT_EQ(a.headers, plain.headers) << range;
            EXPECT_EQ(header(a, "Accept-Ranges"), "none") << range;
            EXPECT_EQ(header(a, "Content-Range"), "(none)") << range;
        }
    }
}

TEST(Routes, HeadersInTheOrderTheyAreSet) {
    using H = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(kRoutes.answer(req("/sw.js")).headers,
              (H{{"Content-Type", "application/javascript"}, {"Cache-Control", "no-store"}}));
    EXPECT_EQ(kRoutes.answer(req("/style.css")).headers,
              (H{{"Cache-Control", "no-store"},
                 {"Content-Type", "text/css; charset=utf-8"},
                 {"Accept-Ranges", "none"}}));
}

TEST(AfterAnswer, QuitPausesTwoHundredMillisecondsThenExits) {
    testing::FakePlatform p;
    const Answer quit = kRoutes.answer(req("/__quit"));
    EXPECT_THROW(afterAnswer(quit, p), std::runtime_error);  // the fake's exitNow
    EXPECT_EQ(p.log, (std::vector<std::string>{"pause 200"}));
    EXPECT_EQ(p.nowMs, 200);
}

TEST(AfterAnswer, OtherAnswersAskForNothing) {
    testing::FakePlatform p;
    for (const char* path : {"/__ver", "/", "/sw.js", "/missing"}) {
        afterAnswer(kRoutes.answer(req(path)), p);
    }
    Request refused = req("/__quit");
    refused.hasOrigin = true;
    afterAnswer(kRoutes.answer(refused), p);
    EXPECT_TRUE(p.log.empty());
}

TEST(ContentType, ByExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"index.html", "text/html; charset=utf-8"},
        {"data/questions.js", "text/javascript; charset=utf-8"},
        {"style.css", "text/css; charset=utf-8"},
        {"icons/icon-192.png", "image/png"},
        {"img/q036.webp", "image/webp"},
        {"IMG.PNG", "image/png"},
        {"manifest.webmanifest", "application/manifest+json; charset=utf-8"},
        {"a.b/noext", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(contentType(path), type) << path;
}

}  // namespace
}  // namespace vexaro
