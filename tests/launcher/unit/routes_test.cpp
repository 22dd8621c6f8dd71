/*
 * Checks the status, headers and body that Routes gives for a request: tests build a Request, pass
 * it to answer() and inspect the Answer. The fixtures pack a six-entry tree into one byte blob,
 * and the const kTree and kRoutes built over it are shared between tests. Two tests use AssetTree
 * directly, for inflating gzip-only files and placing the result in supplied memory. The last two
 * hand answers to afterAnswer() with a fake platform, where the delay carried by a /__quit answer
 * turns into a pause and an exit.
 */
#include "routes.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "fakes.h"

namespace vexaro {
namespace {

// Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer in place of its
// own. deflateBound() runs after the init because the bound depends on those settings, and with a
// buffer of that size one Z_FINISH call completes the stream. total_out then cuts the buffer to
// the bytes really written.
std::string gzipped(const std::string& s) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 16 + 15, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, s.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data()));
    z.avail_in = static_cast<uInt>(s.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A small packed tree: app.js and style.css stored only compressed (app.js with a Brotli form
// too), the rest plain; the two illustrations share their bytes.
const std::string kPlain = "<!doctype html>WEBPIMG1offline";
const std::string kAppGz = gzipped("console.log(1)");
const std::string kCssGz = gzipped("body{}");
// The offsets below count on this layout: 30 plain bytes, the app.js gzip, the style.css gzip,
// then the 6 bytes served as the Brotli form. Those 6 are ordinary text, which works because the
// tests compare them without decoding.
const std::string kBlob = kPlain + kAppGz + kCssGz + "BROTLI";
// These need kPlain, kAppGz and kCssGz to be constructed already. Namespace-scope objects in one
// source file are initialised from top to bottom, so the definitions must keep this order.
const size_t kAppAt = kPlain.size(), kCssAt = kAppAt + kAppGz.size(),
             kBrAt = kCssAt + kCssGz.size();
const char* const kJs = "text/javascript; charset=utf-8";
// After path and type come the plain offset and size, then offset and size of the gzip and Brotli
// forms, with 0, 0 for a form the file lacks. The plain part splits into 15 bytes of HTML at 0, 8
// of image at 15 and 7 at 23. A kFromGzip row has no plain offset, but its plain size, 14 for
// console.log(1), must still match what the gzip inflates to.
const AssetEntry kEntries[] = {
    {"app.js", kJs, kFromGzip, 14, kAppAt, kAppGz.size(), kBrAt, 6},
    {"img/q322.webp", "image/webp", 15, 8, 0, 0, 0, 0},
    {"img/q323.webp", "image/webp", 15, 8, 0, 0, 0, 0},
    {"index.html", "text/html; charset=utf-8", 0, 15, 0, 0, 0, 0},
    {"style.css", "text/css; charset=utf-8", kFromGzip, 6, kCssAt, kCssGz.size(), 0, 0},
    {"sw.js", kJs, 23, 7, 0, 0, 0, 0},
};
const AssetTree kTree(kEntries, 6, reinterpret_cast<const unsigned char*>(kBlob.data()));
const Routes kRoutes(kTree, "20261218025943", 48610);

Request req(std::string path, std::string host = "127.0.0.1:48610") {
    Request r;
    r.path = std::move(path);
    r.hasHost = true;
    r.host = std::move(host);
    r.hasControl = true;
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

// The tree has its own sw.js with the 7 bytes "offline", so a body equal to kRetiringWorker proves
// that the fixed route wins over the tree.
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
    // The Host check comes before routing: /missing gives 403 under a wrong Host and 404 under a
    // right one. Names match in any letter case, but the port must be present and equal, and
    // nothing may follow it.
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
    // Each pass sets exactly one of the three headers, so the 403 shows that one alone is enough
    // for a refusal. The missing exit delay matters as well, or a refused /__quit would still end
    // the process.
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

TEST(Routes, ControlRoutesNeedTheLaunchersHeader) {
    for (const char* path : {"/__ver", "/__quit"}) {
        Request r = req(path);
        r.hasControl = false;
        const Answer a = kRoutes.answer(r);
        EXPECT_EQ(a.status, 403) << path;
        EXPECT_FALSE(a.exitAfter) << path;
    }
    Request file = req("/");
    file.hasControl = false;
    EXPECT_EQ(kRoutes.answer(file).status, 200);
}

// The method is judged before the path is looked up, so Method::Other on /missing gives 405 and
// not 404. A 405 names the permitted methods in Allow, a 501 does not. Control routes are matched
// earlier still, which is why even Method::Unknown gets 200 there.
TEST(Routes, MethodsOnTheFileRoutes) {
    const struct {
        Method method;
        const char* path;
        int status;
        const char* allow;
    } cases[] = {
        {Method::Get, "/", 200, "(none)"},
        {Method::Head, "/app.js", 200, "(none)"},
        {Method::Other, "/", 405, "GET, HEAD"},
        {Method::Other, "/sw.js", 405, "GET, HEAD"},
        {Method::Other, "/missing", 405, "GET, HEAD"},
        {Method::Unknown, "/", 501, "(none)"},
        {Method::Unknown, "/sw.js", 501, "(none)"},
        // The control routes answer any method.
        {Method::Other, "/__ver", 200, "(none)"},
        {Method::Unknown, "/__ver", 200, "(none)"},
        {Method::Other, "/__quit", 200, "(none)"},
    };
    for (const auto& c : cases) {
        Request r = req(c.path);
        r.method = c.method;
        const Answer a = kRoutes.answer(r);
        EXPECT_EQ(a.status, c.status) << c.path << static_cast<int>(c.method);
        EXPECT_EQ(header(a, "Allow"), c.allow) << c.path << static_cast<int>(c.method);
    }
    // The asterisk flag marks the server-wide form, as in OPTIONS *, which gets 200 where
    // Method::Other on a file path gets 405. The Host check still applies to it.
    Request star = req("*");
    star.method = Method::Other;
    star.asterisk = true;
    const Answer a = kRoutes.answer(star);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(header(a, "Allow"), "GET, HEAD");
    EXPECT_TRUE(a.body.empty());
    star.host = "evil.example";
    EXPECT_EQ(kRoutes.answer(star).status, 403);
}

// The highest q wins and br is taken on a tie: "br;q=0.5, gzip" gives gzip as 1 beats 0.5, while
// "gzip, deflate, br" gives br. A q of 0 rules a coding out, * covers codings not named, and
// x-gzip counts as gzip. If no acceptable form is stored, the plain bytes go out without
// Content-Encoding.
TEST(Routes, CompressedFormsByAcceptEncoding) {
    const struct {
        const char* path;
        const char* accept;
        const char* coding;  // Content-Encoding, "(none)" for the plain bytes
    } cases[] = {
        {"/app.js", "", "(none)"},
        {"/app.js", "gzip", "gzip"},
        {"/app.js", "gzip, deflate, br", "br"},
        {"/app.js", "br;q=0.5, gzip", "gzip"},
        {"/app.js", "br;q=0, gzip;q=0", "(none)"},
        {"/app.js", "identity", "(none)"},
        {"/app.js", "*", "br"},
        {"/app.js", "*;q=0, gzip", "gzip"},
        {"/app.js", "x-gzip", "gzip"},
        {"/app.js", "GZIP;Q=1.0", "gzip"},
        {"/style.css", "gzip, deflate, br", "gzip"},  // no Brotli form
        {"/style.css", "br", "(none)"},
        {"/index.html", "gzip, br", "(none)"},  // stored plain: nothing to choose
    };
    for (const auto& c : cases) {
        Request r = req(c.path);
        r.acceptEncoding = c.accept;
        const Answer a = kRoutes.answer(r);
        ASSERT_EQ(a.status, 200) << c.path << " " << c.accept;
        EXPECT_EQ(header(a, "Content-Encoding"), c.coding) << c.path << " " << c.accept;
        // Vary depends on whether the file has compressed forms, not on which one was chosen.
        // app.js sent plain still needs it, because a cache must not reuse that answer for a
        // client with another Accept-Encoding.
        const bool variants = std::string(c.path) != "/index.html";
        EXPECT_EQ(header(a, "Vary"), variants ? "Accept-Encoding" : "(none)") << c.path;
        const std::string coding = c.coding;
        if (coding == "gzip") {
            EXPECT_EQ(a.body, c.path == std::string("/app.js") ? kAppGz : kCssGz);
        } else if (coding == "br") {
            EXPECT_EQ(a.body, "BROTLI");
        }
    }
}

TEST(AssetTree, PlainBytesOfACompressedFileAreInflatedOnce) {
    Asset first, again;
    ASSERT_TRUE(kTree.find("app.js", first));
    EXPECT_EQ(first.plain, "console.log(1)");
    EXPECT_EQ(first.type, std::string(kJs));
    ASSERT_TRUE(kTree.find("app.js", again));
    EXPECT_EQ(again.plain.data(), first.plain.data());
    // A gzip stream that does not give the stored size is no file.
    char out[14];
    // The stream inflates to 14 bytes, so a claim of 13 fails. Cut to 10 bytes it is just the
    // fixed gzip header with no data after it, which fails too.
    EXPECT_FALSE(gunzip(kAppGz, out, 13));
    EXPECT_FALSE(gunzip(kAppGz.substr(0, 10), out, 14));
    EXPECT_TRUE(gunzip(kAppGz, out, 14));
}

// Inflated files go one after another into the placed block, each at a page boundary and
// written there; a file whose write fails stays on the heap.
TEST(AssetTree, InflatedFilesLieInThePlacedMemoryWhenTheirWriteSucceeds) {
    for (const bool writes : {true, false}) {
        const AssetTree tree(kEntries, 6, reinterpret_cast<const unsigned char*>(kBlob.data()));
        std::string memory;
        // The first callback supplies a block of n bytes, the second writes one file at an offset
        // and reports success. replace() swaps equal lengths, so the string keeps its size and the
        // pointer handed out before stays good.
        tree.placeInflated(
            [&](size_t n) {
                memory.assign(n, '\0');
                return memory.data();
            },
            [&](size_t at, std::string_view bytes) {
                if (writes) memory.replace(at, bytes.size(), bytes);
                return writes;
            });
        Asset js, css;
        ASSERT_TRUE(tree.find("style.css", css));
        ASSERT_TRUE(tree.find("app.js", js));
        EXPECT_EQ(js.plain, "console.log(1)");
        EXPECT_EQ(js.plain.data() == memory.data(), writes);  // app.js comes first in the block
        // app.js takes only 14 bytes, so the next page boundary is 4096. The last file is not
        // padded, which makes the block 4096 + 6 = 4102 bytes long.
        EXPECT_EQ(css.plain.data() == memory.data() + 4096, writes);
        if (writes) {
            EXPECT_EQ(memory.size(), 4096 + css.plain.size());
            EXPECT_EQ(memory.substr(4096), css.plain);
        }
    }
}

TEST(Routes, RangeAndConditionalHeadersGetTheWholeFile) {
    const Answer plain = kRoutes.answer(req("/app.js"));
    for (const std::string range : {"bytes=0-3", "bytes=5-", "bytes=-4", "bytes=0-1,4-6",
                                    "bytes=100-200", "bytes=9-2", "bytes=x", "lines=1-2", ""}) {
        // Valid, unsatisfiable and malformed ranges are treated alike: no 206, 416 or 304, but 200
        // with the whole body, as Accept-Ranges: none announces.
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
    EXPECT_EQ(kRoutes.answer(req("/index.html")).headers,
              (H{{"Cache-Control", "no-store"},
                 {"Content-Type", "text/html; charset=utf-8"},
                 {"Accept-Ranges", "none"}}));
}

TEST(AfterAnswer, QuitPausesTwoHundredMillisecondsThenExits) {
    testing::FakePlatform p;
    const Answer quit = kRoutes.answer(req("/__quit"));
    // The fake's exitNow throws, so the exception proves that the exit was reached, and the log
    // and clock then show the pause that came before it.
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

}  // namespace
}  // namespace vexaro
