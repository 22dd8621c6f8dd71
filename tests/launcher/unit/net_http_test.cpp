// The request reader and the answer head, fed bytes directly.
#include "net_http.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vexaro {
namespace {

using namespace std::string_literals;

struct Read {
    ReadState state;
    Request req;
    bool keepAlive = false, head = false;
    size_t used = 0;
};

// Feeds `bytes` in pieces of `step` bytes, as a socket might deliver them.
Read readOne(const std::string& bytes, size_t step = std::string::npos) {
    RequestReader r;
    std::string pending;
    Read out{ReadState::NeedMore, {}};
    // Stops as soon as the request is complete or refused, so later pieces are never offered.
    // While it needs more, the reader has to consume or refuse a full buffer, since n would
    // otherwise be 0 and the loop would not advance.
    for (size_t at = 0; at < bytes.size() && r.state() == ReadState::NeedMore;) {
        // As the session's buffer: never more than kHeadLimit bytes unread.
        const size_t n = std::min({step, bytes.size() - at, kHeadLimit - pending.size()});
        pending.append(bytes, at, n);
        at += n;
        const size_t used = r.feed(pending.data(), pending.size());
        out.used += used;
        // What was left unread moves to the front and is offered again with the next piece, so
        // feed sees a cut line from its first unconsumed byte.
        pending.erase(0, used);
    }
    out.state = r.state();
    out.req = r.request();
    if (out.state == ReadState::Done) out.keepAlive = r.keepAlive();
    out.head = r.isHead();
    return out;
}

// A valid Host line with its line end; the HTTP/1.1 cases need it, or they would be refused for
// the missing host instead of the fault under test.
const std::string kHost = "Host: 127.0.0.1:48610\r\n";

// Each case pins the verdict on one request. Versions 1.1, 1.2 and 1.9 pass, 2.0 and 0.9 are
// BadVersion, and a minor version that is not a digit is BadRequest. Bodies may hold 65536 bytes:
// 65537 is refused from Content-Length alone and also as the chunk size 10001 in hexadecimal. For
// an oversized head, the line that overruns decides between UriTooLong and HeadTooLarge.
TEST(RequestReader, AnyMethodTokenAndFraming) {
    const struct {
        std::string bytes;
        ReadState state;
    } cases[] = {
        {"GET /a HTTP/1.1\r\n" + kHost + "\r\n", ReadState::Done},
        {"get /a HTTP/1.1\r\n" + kHost + "\r\n", ReadState::Done},
        {"GET /a HTTP/1.2\r\n" + kHost + "\r\n", ReadState::Done},
        {"GET /a HTTP/1.9\r\n" + kHost + "\r\n", ReadState::Done},
        {"GET /a HTTP/2.0\r\n" + kHost + "\r\n", ReadState::BadVersion},
        {"GET /a HTTP/0.9\r\n" + kHost + "\r\n", ReadState::BadVersion},
        {"OPTIONS * HTTP/1.1\r\n" + kHost + "\r\n", ReadState::Done},
        {"GET * HTTP/1.1\r\n" + kHost + "\r\n", ReadState::BadRequest},
        // Framing that does not end in chunked would let a second request ride in the body.
        {"POST /a HTTP/1.1\r\n" + kHost + "Transfer-Encoding: xchunked\r\n\r\n",
         ReadState::BadRequest},
        {"POST /a HTTP/1.1\r\n" + kHost + "Transfer-Encoding: chunked, identity\r\n\r\n",
         ReadState::BadRequest},
        {"POST /a HTTP/1.1\r\n" + kHost + "Transfer-Encoding: identity\r\n\r\n",
         ReadState::BadRequest},
        {"POST /a HTTP/1.1\r\n" + kHost + "Transfer-Encoding: gzip\r\n\r\n", ReadState::BadRequest},
        // Codings before chunked are ones the server does not decode.
        {"POST /a HTTP/1.1\r\n" + kHost +
             "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         ReadState::BadRequest},
        {"POST /a HTTP/1.1\r\n" + kHost + "Transfer-Encoding: CHUNKED\r\n\r\n0\r\n\r\n",
         ReadState::Done},
        // A body-phase line that cannot fit the buffer: a chunk extension, a chunk size of
        // zeros, a trailer.
        {"POST /a HTTP/1.1\r\n" + kHost + "Transfer-Encoding: chunked\r\n\r\n3;" +
             std::string(20000, 'e'),
         ReadState::BadRequest},
        {"POST /a HTTP/1.1\r\n" + kHost + "Transfer-Encoding: chunked\r\n\r\n" +
             std::string(20000, '0'),
         ReadState::BadRequest},
        {"POST /a HTTP/1.1\r\n" + kHost +
             "Transfer-Encoding: chunked\r\n\r\n0\r\nX-T: " + std::string(20000, 't'),
         ReadState::BadRequest},
        {"BREW /a HTTP/1.1\r\n" + kHost + "\r\n", ReadState::Done},
        // No Content-Length and no chunked framing: an empty body, answered at once.
        {"POST /a HTTP/1.1\r\n" + kHost + "\r\n", ReadState::Done},
        {"PUT /a HTTP/1.1\r\n" + kHost + "Content-Length: 5\r\n\r\nhello", ReadState::Done},
        {"PATCH /a HTTP/1.1\r\n" + kHost +
             "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         ReadState::Done},
        {"PUT /a HTTP/1.1\r\n" + kHost + "Content-Length: 5\r\n\r\nhel", ReadState::NeedMore},
        {"G\x01T /a HTTP/1.1\r\n" + kHost + "\r\n", ReadState::BadRequest},
        // A control byte in a head that has not ended: refused without waiting for its end.
        {"GET /a HTTP/1.1\r\n" + kHost + "X: a" + std::string(1, '\0') + "b",
         ReadState::BadRequest},
        {"GET /a HTTP/1.1\r\nX: \x7f", ReadState::BadRequest},
        {"GET /a HTTP/1.1\r\nX: \tcafé", ReadState::NeedMore},
        {" /a HTTP/1.1\r\n" + kHost + "\r\n", ReadState::BadRequest},
        {"GET /a\r\n" + kHost + "\r\n", ReadState::BadRequest},
        {"GET /a HTTP/1.x\r\n" + kHost + "\r\n", ReadState::BadRequest},
        {"GET /a HTTP/1.1\r\n" + kHost + kHost + "\r\n", ReadState::BadRequest},
        {"GET /a HTTP/1.1\r\nHost: a\r\nHost: a\r\n\r\n", ReadState::BadRequest},
        {"GET a HTTP/1.1\r\n" + kHost + "\r\n", ReadState::BadRequest},
        {"GET file:///etc/passwd HTTP/1.1\r\n" + kHost + "\r\n", ReadState::BadRequest},
        {"POST /a HTTP/1.1\r\n" + kHost + "Content-Length: -1\r\n\r\n", ReadState::BadRequest},
        {"POST /a HTTP/1.1\r\n" + kHost + "Content-Length: 65537\r\n\r\n", ReadState::BodyTooLarge},
        {"POST /a HTTP/1.1\r\n" + kHost + "Content-Length: 65536\r\n\r\n" + std::string(65536, 'x'),
         ReadState::Done},
        {"POST /a HTTP/1.1\r\n" + kHost + "Transfer-Encoding: chunked\r\n\r\n10001\r\n" +
             std::string(65537, 'x'),
         ReadState::BodyTooLarge},
        {"GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n" + kHost + "\r\n",
         ReadState::UriTooLong},
        {"GET /" + std::string(16000, 'a') + " HTTP/1.1\r\n" + kHost +
             "X: " + std::string(1000, 'b') + "\r\n\r\n",
         ReadState::HeadTooLarge},
        {"GET / HTTP/1.1\r\n" + kHost + "X: " + std::string(20000, 'b') + "\r\n\r\n",
         ReadState::HeadTooLarge},
    };
    for (const auto& c : cases) {
        // npos never wins the minimum in readOne, so it delivers as much as the buffer holds; 7
        // cuts through names, line ends and chunk sizes.
        for (const size_t step : {std::string::npos, size_t{7}}) {
            EXPECT_EQ(readOne(c.bytes, step).state, c.state) << c.bytes.substr(0, 60) << step;
        }
    }
}

TEST(RequestReader, AHeaderLinePastTheLimitGets431HoweverTheHeadArrives) {
    // The request line and Host may be read, and consumed, before the long line comes.
    const std::string start = "GET / HTTP/1.1\r\n" + kHost;
    // The long line has no end, so the refusal must come from its length alone while the head is
    // still open.
    const std::string bytes = start + "X-Big: " + std::string(40000, 'a');
    // The last two steps cut right after the Host line and right after the seven characters of
    // "X-Big: ", so the earlier lines may have left the buffer when the letters come.
    for (const size_t step : {std::string::npos, size_t{7}, start.size(), start.size() + 7}) {
        EXPECT_EQ(readOne(bytes, step).state, ReadState::HeadTooLarge) << step;
    }
}

TEST(RequestReader, PathHostAndTheHeadersTheRoutesRead) {
    // %30%33%36 decodes to 036, and the query is cut off together with its own escape. The
    // lower-case host name is still matched, while its value keeps its capitals.
    const Read r = readOne(
        "GET /img/q%30%33%36.webp?v=1%2F HTTP/1.1\r\nhost: LocalHost:48610\r\nOrigin: x\r\n"
        "Sec-Fetch-Site: none\r\nSec-Fetch-Mode: cors\r\nRange: bytes=0-1\r\n"
        "If-None-Match: *\r\n\r\n");
    ASSERT_EQ(r.state, ReadState::Done);
    EXPECT_EQ(r.req.path, "/img/q036.webp");
    EXPECT_TRUE(r.req.hasHost);
    EXPECT_EQ(r.req.host, "LocalHost:48610");
    EXPECT_TRUE(r.req.hasOrigin && r.req.hasSecFetchSite && r.req.hasSecFetchMode);
    EXPECT_EQ(r.req.range, "bytes=0-1");
    EXPECT_TRUE(r.req.conditional);

    // Escapes without two hex digits stay as they are, and HTTP/1.0 may come without a Host.
    const Read bare = readOne("GET /%zz%4 HTTP/1.0\r\n\r\n");
    ASSERT_EQ(bare.state, ReadState::Done);
    EXPECT_EQ(bare.req.path, "/%zz%4");
    EXPECT_FALSE(bare.req.hasHost);
    EXPECT_FALSE(bare.req.hasOrigin || bare.req.conditional);
}

TEST(PercentDecode, AnEscapeAtTheEndIsDecodedOnlyWhenWhole) {
    // Each text is the start of a longer one whose next bytes are hex digits: an escape cut
    // short by the end must not be completed from beyond it.
    const struct {
        // A view keeps the bytes past the cut in memory, so an overrun would show as a wrong
        // letter: "/a%4F" cut at 4 must give "/a%4", not "/aO".
        std::string_view whole;
        size_t length;
        std::string want;
    } cases[] = {
        {"/a%41", 5, "/aA"}, {"/a%4F", 4, "/a%4"}, {"/a%41", 3, "/a%"},
        {"%41%42", 6, "AB"}, {"%41%42", 5, "A%4"}, {"%4141", 1, "%"},
        {"%4141", 2, "%4"},  {"%4141", 3, "A"},    {"/%7e%7E", 7, "/~~"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percentDecode(c.whole.substr(0, c.length)), c.want)
            << c.whole << " cut at " << c.length;
    }
    // The path of a request ends at the query or the space, and its last escape with it.
    const struct {
        std::string target, path;
    } targets[] = {{"/a%41", "/aA"}, {"/a%4?41", "/a%4"}, {"/a%?41", "/a%"}, {"/a%4", "/a%4"}};
    // HTTP/1.0 spares these requests a Host line. In "/a%4?41" the question mark ends the path, so
    // "%4" stays undecoded.
    for (const auto& t : targets) {
        const Read r = readOne("GET " + t.target + " HTTP/1.0\r\n\r\n");
        ASSERT_EQ(r.state, ReadState::Done) << t.target;
        EXPECT_EQ(r.req.path, t.path) << t.target;
    }
}

// The authority in the target replaces the Host header's value, the scheme matches in capitals
// too, and a target without a path is routed as "/".
TEST(RequestReader, AbsoluteFormIsRoutedByItsPathAndItsAuthorityStandsForHost) {
    const struct {
        std::string target, host, path;
    } cases[] = {
        {"http://127.0.0.1:48610/__ver", "127.0.0.1:48610", "/__ver"},
        {"HTTP://evil.example:48610/a%2eb?q", "evil.example:48610", "/a.b"},
        {"http://127.0.0.1:48610", "127.0.0.1:48610", "/"},
        {"http://127.0.0.1:48610?v=1", "127.0.0.1:48610", "/"},
    };
    for (const auto& c : cases) {
        // The header names another host, so a reader that preferred it would fail. HTTP/1.1 still
        // requires the line to be there, as Http11WantsExactlyOneHost shows.
        const Read r = readOne("GET " + c.target + " HTTP/1.1\r\nHost: other:1\r\n\r\n");
        ASSERT_EQ(r.state, ReadState::Done) << c.target;
        EXPECT_EQ(r.req.host, c.host) << c.target;
        EXPECT_EQ(r.req.path, c.path) << c.target;
    }
}

// HTTP/1.1 stays open unless told to close; HTTP/1.0 closes unless told to keep alive.
TEST(RequestReader, KeepAliveByVersionAndConnection) {
    const struct {
        std::string version, connection;
        bool keepAlive;
    } cases[] = {
        {"HTTP/1.1", "", true},  {"HTTP/1.1", "close", false},     {"HTTP/1.1", "keep-alive", true},
        {"HTTP/1.0", "", false}, {"HTTP/1.0", "keep-alive", true}, {"HTTP/1.0", "close", false},
    };
    for (const auto& c : cases) {
        const std::string conn = c.connection.empty() ? "" : "Connection: " + c.connection + "\r\n";
        const Read r = readOne("GET / " + c.version + "\r\n" + kHost + conn + "\r\n");
        ASSERT_EQ(r.state, ReadState::Done);
        EXPECT_EQ(r.keepAlive, c.keepAlive) << c.version << " " << c.connection;
    }
    EXPECT_TRUE(readOne("HEAD / HTTP/1.1\r\n" + kHost + "\r\n").head);
    // Methods are case-sensitive: "head" is accepted as a token but is not HEAD.
    EXPECT_FALSE(readOne("head / HTTP/1.1\r\n" + kHost + "\r\n").head);
}

TEST(RequestReader, PipelinedRequestsAreReadOneAfterAnother) {
    const std::string first = "POST /__ver HTTP/1.1\r\n" + kHost + "Content-Length: 3\r\n\r\nabc";
    const std::string second = "GET /sw.js HTTP/1.1\r\n" + kHost + "\r\n";
    const std::string third = "PUT /x HTTP/1.1\r\n" + kHost + "\r\n";
    // All three lie in one buffer; the first has a body of 3 bytes, so a reader that stopped at
    // the head or ran on would spoil the next path.
    const std::string all = first + second + third;
    size_t at = 0;
    std::vector<std::string> paths;
    while (at < all.size()) {
        RequestReader r;
        // feed returns how many bytes belong to this request, and the next reader starts right
        // after them.
        at += r.feed(all.data() + at, all.size() - at);
        // ASSERT leaves the test; carrying on after a reader that consumed nothing would loop
        // forever.
        ASSERT_EQ(r.state(), ReadState::Done);
        paths.push_back(r.request().path);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"/__ver", "/sw.js", "/x"}));
}

// The status is left at its default, which gives 200 OK; Content-Length is counted from the five
// bytes of the body, and the headers keep the order they were added in.
TEST(WriteHead, StatusHeadersInOrderLengthAndConnection) {
    Answer a;
    a.headers = {{"Content-Type", "application/javascript"}, {"Cache-Control", "no-store"}};
    a.body = "12345";
    std::string head;
    const std::string date = "Sun, 06 Nov 1994 08:49:37 GMT";
    writeHead(head, a, true, 11, date);
    EXPECT_EQ(head,
              "HTTP/1.1 200 OK\r\nDate: Sun, 06 Nov 1994 08:49:37 GMT\r\n"
              "Content-Type: application/javascript\r\n"
              "Cache-Control: no-store\r\nContent-Length: 5\r\n\r\n");
    // Cleared so that the search below can match only what this call writes.
    head.clear();
    writeHead(head, a, false, 11, date);
    EXPECT_NE(head.find("Content-Length: 5\r\nConnection: close\r\n\r\n"), std::string::npos);
    head.clear();
    // With 10 in place of 11 as the fourth argument, staying open has to be announced; the first
    // head above leaves it unsaid.
    writeHead(head, a, true, 10, date);
    EXPECT_NE(head.find("Connection: keep-alive\r\n"), std::string::npos);
}

// The cases cover the epoch, a leap day in a century year divisible by 400, the last second of a
// year, and 1 March 2100, which follows 28 February because 2100 is no leap year. That last count
// is beyond a signed 32-bit integer, hence long long.
TEST(HttpDate, ImfFixdate) {
    const std::pair<long long, const char*> cases[] = {
        {0, "Thu, 01 Jan 1970 00:00:00 GMT"},
        {784111777, "Sun, 06 Nov 1994 08:49:37 GMT"},
        {951782400, "Tue, 29 Feb 2000 00:00:00 GMT"},
        {1798761599, "Thu, 31 Dec 2026 23:59:59 GMT"},
        {4107542400, "Mon, 01 Mar 2100 00:00:00 GMT"},
    };
    for (const auto& [t, want] : cases) EXPECT_EQ(httpDate(t), want) << t;
}

// The go-ahead is wanted only for an HTTP/1.1 request whose Expect asks for it and whose announced
// body has not fully arrived.
TEST(RequestReader, ExpectContinueWhileTheBodyIsToCome) {
    const auto wants = [](const std::string& bytes) {
        RequestReader r;
        r.feed(bytes.data(), bytes.size());
        return r.wantsContinue();
    };
    const std::string post = "POST /a HTTP/1.1\r\n" + kHost + "Content-Length: 5\r\n";
    EXPECT_TRUE(wants(post + "Expect: 100-continue\r\n\r\n"));
    // Two of the five bytes have come and three are still awaited; the value is compared without
    // regard to case.
    EXPECT_TRUE(wants(post + "Expect: 100-Continue\r\n\r\nhe"));
    EXPECT_FALSE(wants(post + "Expect: 100-continue\r\n\r\nhello"));  // the body is there
    EXPECT_FALSE(wants(post + "\r\n"));
    EXPECT_FALSE(wants("POST /a HTTP/1.0\r\n" + kHost +
                       "Content-Length: 5\r\nExpect: 100-continue\r\n\r\n"));
    EXPECT_FALSE(wants("GET /a HTTP/1.1\r\n" + kHost + "Expect: 100-continue\r\n\r\n"));
}

// Reading succeeds for each of these method tokens; the sorting is a separate result. Known
// methods besides GET and HEAD become Other, while lower-case or invented ones become Unknown.
TEST(RequestReader, MethodsAsTheRoutesTellThemApart) {
    const std::pair<const char*, Method> cases[] = {
        {"GET", Method::Get},      {"HEAD", Method::Head},   {"POST", Method::Other},
        {"DELETE", Method::Other}, {"TRACE", Method::Other}, {"OPTIONS", Method::Other},
        {"get", Method::Unknown},  {"FOO", Method::Unknown}, {"BREW", Method::Unknown},
    };
    for (const auto& [m, want] : cases) {
        const Read r = readOne(std::string(m) + " / HTTP/1.1\r\n" + kHost + "\r\n");
        ASSERT_EQ(r.state, ReadState::Done) << m;
        EXPECT_EQ(r.req.method, want) << m;
    }
    const Read star = readOne("OPTIONS * HTTP/1.1\r\n" + kHost + "\r\n");
    EXPECT_TRUE(star.req.asterisk);
    const Read control = readOne("GET /__ver HTTP/1.1\r\n" + kHost +
                                 "vexaro-control: 1\r\nAccept-Encoding: gzip\r\n"
                                 "Accept-Encoding: br\r\n\r\n");
    EXPECT_TRUE(control.req.hasControl);
    EXPECT_EQ(control.req.acceptEncoding, "gzip,br");
    EXPECT_FALSE(readOne("GET / HTTP/1.1\r\n" + kHost + "\r\n").req.hasControl);
}

// Reads the requests of one connection in turn, fed in pieces of `step` bytes (and the first
// piece cut at `first`), until one is refused or the bytes run out.
std::vector<Read> readAll(const std::string& bytes, size_t step, size_t first = 0) {
    // Entries are added for finished or refused requests only; one cut off by the end of the bytes
    // leaves none.
    std::vector<Read> out;
    std::string pending;
    size_t at = 0;
    std::optional<RequestReader> r;
    for (;;) {
        // Each request gets a fresh reader, so nothing of the previous request's headers or state
        // carries over.
        if (!r) r.emplace();
        // Feeds before appending, so pipelined bytes already in pending are used up first. On the
        // first turn pending is empty, and the reader must answer NeedMore to that.
        const size_t used = r->feed(pending.data(), pending.size());
        pending.erase(0, used);
        if (r->state() != ReadState::NeedMore) {
            out.push_back({r->state(), r->request(),
                           r->state() == ReadState::Done && r->keepAlive(), r->isHead(), used});
            // A refused request ends the connection, since where the next one would start is no
            // longer known.
            if (r->state() != ReadState::Done) return out;
            r.reset();
            continue;
        }
        if (at == bytes.size()) return out;
        size_t n = std::min({step, bytes.size() - at, kHeadLimit - pending.size()});
        if (at == 0 && first > 0) n = std::min(first, n);
        pending.append(bytes, at, n);
        at += n;
    }
}

// Flattens a connection to strings that are easy to compare: a finished request gives its path, a
// refused one its status, so a good request followed by a malformed one reads "/a", "400".
std::vector<std::string> outcomes(const std::vector<Read>& reads) {
    std::vector<std::string> out;
    for (const Read& r : reads) {
        out.push_back(r.state == ReadState::Done ? r.req.path
                                                 : std::to_string(refusal(r.state).status));
    }
    return out;
}

// The verdict must not depend on where the stream was cut. The s suffix on the literals with \x00
// keeps their length; as plain C strings they would end at the zero byte and the rest of the body
// would be missing.
TEST(RequestReader, OnlyTheHeadDecidesItsFateHoweverTheBytesArrive) {
    // A body and a pipelined request after the head are not the head's bytes, control bytes
    // or not; a later request's fate is its own.
    const std::string get = "GET /b HTTP/1.1\r\n" + kHost + "\r\n";
    const struct {
        std::string bytes;
        std::vector<std::string> want;
    } cases[] = {
        {"POST /a HTTP/1.1\r\n" + kHost + "Content-Length: 3\r\n\r\n\x00\x01\x02"s + get,
         {"/a", "/b"}},
        {"PUT /a HTTP/1.1\r\n" + kHost + "Content-Length: 4\r\n\r\n \x7f\r\n" + get, {"/a", "/b"}},
        {"POST /a HTTP/1.1\r\n" + kHost +
             "Transfer-Encoding: chunked\r\n\r\n2\r\n\x00 \r\n0\r\n\r\n"s + get,
         {"/a", "/b"}},
        {"GET /a HTTP/1.1\r\n" + kHost + "\r\n" + get, {"/a", "/b"}},
        // The head of the second request is its own to refuse.
        {"GET /a HTTP/1.1\r\n" + kHost + "\r\nGET /b HTTP/1.1\r\n" + kHost + "X: \x01\r\n\r\n",
         {"/a", "400"}},
        {"GET /a HTTP/1.1\r\n" + kHost + "\r\nGET /b HTTP/1.1\r\n" + kHost + "X: a\r\n b\r\n\r\n",
         {"/a", "400"}},
        // A version-like ending of a header line after the request line is a header's value.
        {"GET /a HTTP/1.1\r\n" + kHost + "User-Agent: x HTTP/2.0\r\n\r\n", {"/a"}},
        {"GET /a HTTP/1.1\r\n" + kHost + "User-Agent: x HTTP/1.5\r\n\r\n", {"/a"}},
    };
    for (const auto& c : cases) {
        // Tries each possible first cut once, including one at the full length, which leaves the
        // bytes whole.
        for (size_t first = 1; first <= c.bytes.size(); ++first) {
            EXPECT_EQ(outcomes(readAll(c.bytes, std::string::npos, first)), c.want)
                << c.bytes.substr(0, 40) << " cut at " << first;
        }
        EXPECT_EQ(outcomes(readAll(c.bytes, 1)), c.want) << c.bytes.substr(0, 40) << " bytewise";
    }
}

// The request is followed by another so that a wrong idea of where the body ends shows up as a
// missing or extra outcome. Empty list elements around chunked are tolerated; a second coding, a
// parameter or a Content-Length beside it is not.
TEST(RequestReader, FramingEveryReaderAgreesOn) {
    const std::string post = "POST /a HTTP/1.1\r\n" + kHost;
    // The leading line end closes the head; then come one chunk of 3 bytes and the closing zero
    // chunk.
    const std::string body = "\r\n3\r\nabc\r\n0\r\n\r\n";
    const std::string next = "GET /b HTTP/1.1\r\n" + kHost + "\r\n";
    const struct {
        std::string head;
        std::vector<std::string> want;
    } cases[] = {
        // Transfer-Encoding: a single chunked, or 400 and the rest is never read.
        {"Transfer-Encoding: chunked\r\n", {"/a", "/b"}},
        {"Transfer-Encoding: Chunked \r\n", {"/a", "/b"}},
        {"Transfer-Encoding: chunked,\r\n", {"/a", "/b"}},
        {"Transfer-Encoding: , chunked\r\n", {"/a", "/b"}},
        {"Transfer-Encoding: chunked, chunked\r\n", {"400"}},
        {"Transfer-Encoding: chunked, gzip, chunked\r\n", {"400"}},
        {"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", {"400"}},
        {"Transfer-Encoding: gzip, chunked\r\n", {"400"}},
        {"Transfer-Encoding: chunked;x=1\r\n", {"400"}},
        {"Transfer-Encoding:\r\n", {"400"}},
        {"Transfer-Encoding: chunked\r\nContent-Length: 15\r\n", {"400"}},
        {"Content-Length: 15\r\nTransfer-Encoding: chunked\r\n", {"400"}},
        // Obsolete line folding, wherever it stands.
        {"X-A: a\r\n b\r\nTransfer-Encoding: chunked\r\n", {"400"}},
        {"X-A: a\r\n\tb\r\nTransfer-Encoding: chunked\r\n", {"400"}},
        {"Transfer-Encoding:\r\n chunked\r\n", {"400"}},
        {"Transfer-Encoding: chunked\r\n \r\n", {"400"}},
        // Expectations: 100-continue, or 417.
        {"Transfer-Encoding: chunked\r\nExpect: 100-continue\r\n", {"/a", "/b"}},
        {"Transfer-Encoding: chunked\r\nExpect: foo\r\n", {"417"}},
        {"Transfer-Encoding: chunked\r\nExpect: 100-continue, foo\r\n", {"417"}},
        {"Transfer-Encoding: chunked\r\nExpect: 100-continue\r\nExpect: x\r\n", {"417"}},
    };
    for (const auto& c : cases) {
        const std::string bytes = post + c.head + body + next;
        // Steps of 1 and 7 split line ends, so a fold must be recognised even when its leading
        // space comes in a later piece.
        for (const size_t step : {std::string::npos, size_t{1}, size_t{7}}) {
            EXPECT_EQ(outcomes(readAll(bytes, step)), c.want) << c.head << step;
        }
    }
    // A space between the request line and the first field folds onto nothing.
    EXPECT_EQ(outcomes(readAll("GET /a HTTP/1.1\r\n " + kHost + "\r\n", 3)),
              std::vector<std::string>{"400"});
}

// A missing and a repeated Host are both refused for HTTP/1.1, and an absolute target does not
// make up for a missing one. HTTP/1.0 may leave it out, and an empty value counts as present.
TEST(RequestReader, Http11WantsExactlyOneHost) {
    const struct {
        std::string bytes;
        std::string want;
    } cases[] = {
        {"GET /a HTTP/1.1\r\n\r\n", "400"},
        {"GET /a HTTP/1.2\r\n\r\n", "400"},
        {"GET http://127.0.0.1:48610/a HTTP/1.1\r\n\r\n", "400"},
        {"GET /a HTTP/1.1\r\n" + kHost + kHost + "\r\n", "400"},
        {"GET /a HTTP/1.0\r\n\r\n", "/a"},
        {"GET /a HTTP/1.0\r\n" + kHost + "\r\n", "/a"},
        {"GET /a HTTP/1.1\r\nHost:\r\n\r\n", "/a"},  // empty, and refused by the routes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcomes(readAll(c.bytes, std::string::npos)), std::vector<std::string>{c.want})
            << c.bytes;
    }
}

// Only a single header whose trimmed value is 1 sets hasControl. A list, a longer value or a
// second line leaves it false, even when each one says 1.
TEST(RequestReader, TheControlHeaderCountsOnlyAsExactlyOne) {
    const std::pair<std::string, bool> cases[] = {
        {"Vexaro-Control: 1\r\n", true},
        {"vexaro-control:1 \r\n", true},
        {"Vexaro-Control: 0\r\n", false},
        {"Vexaro-Control:\r\n", false},
        {"Vexaro-Control: 11\r\n", false},
        {"Vexaro-Control: yes\r\n", false},
        {"Vexaro-Control: 1, 1\r\n", false},
        {"Vexaro-Control: 1\r\nVexaro-Control: 1\r\n", false},
        {"Vexaro-Control: 1\r\nVexaro-Control: 0\r\n", false},
        {"", false},
    };
    for (const auto& [header, want] : cases) {
        const Read r = readOne("GET /__ver HTTP/1.1\r\n" + kHost + header + "\r\n");
        // A wrong control header is not a reading error: the request finishes, and only the flag
        // tells the difference.
        ASSERT_EQ(r.state, ReadState::Done) << header;
        EXPECT_EQ(r.req.hasControl, want) << header;
    }
}

// outcomes relies on this mapping for its numbers. NeedMore and Done are not refusals and are not
// asked for.
TEST(Refusal, StatusByCause) {
    EXPECT_EQ(refusal(ReadState::UriTooLong).status, 414);
    EXPECT_EQ(refusal(ReadState::Timeout).status, 408);
    EXPECT_EQ(refusal(ReadState::BadRequest).status, 400);
    EXPECT_EQ(refusal(ReadState::HeadTooLarge).status, 431);
    EXPECT_EQ(refusal(ReadState::BodyTooLarge).status, 413);
    EXPECT_EQ(refusal(ReadState::BadVersion).status, 505);
    EXPECT_EQ(refusal(ReadState::Expectation).status, 417);
}

}  // namespace
}  // namespace vexaro
