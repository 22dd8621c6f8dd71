// HTTP/1.x framing for the asset server, without sockets: a bounded request reader that keeps
// only what the route table reads, and the head of an answer.
#pragma once

#include <boost/beast/http/basic_parser.hpp>
#include <cstddef>
#include <string>

#include "routes.h"

namespace vexaro {

// Request line and headers together; a body of any method is read and discarded up to
// kBodyLimit.
constexpr size_t kHeadLimit = 16 * 1024;
constexpr size_t kBodyLimit = 64 * 1024;

enum class ReadState {
    NeedMore,      // feed more bytes
    Done,          // request() is complete
    BadRequest,    // 400, then close
    UriTooLong,    // 414, then close: the request line alone passes kHeadLimit
    HeadTooLarge,  // 431, then close
    BodyTooLarge,  // 413, then close
    BadVersion,    // 505, then close
    Expectation,   // 417, then close: an Expect other than 100-continue
    Timeout,       // 408, then close: the peer took too long (set by the network layer)
};

// Reads one request. Any method token reaches the route table; a request without
// Content-Length or chunked framing has an empty body, and one whose Transfer-Encoding is
// anything but a single "chunked" is refused. An absolute-form target is routed by its path
// and its authority stands for the Host header; "*" is taken for OPTIONS only. HTTP/1.2 to 1.9
// are read as 1.1, and a 1.1 request needs one Host header. A line of the body's framing (chunk
// line, trailer) that does not fit kHeadLimit is refused, and so is a head with a control byte
// or a folded line, as soon as it arrives; the bytes after the head's blank line are not the
// head's.
class RequestReader : private boost::beast::http::basic_parser<true> {
  public:
    RequestReader();
    // Consumes from `data` what belongs to this request; the rest is the next request's.
    size_t feed(const char* data, size_t n);
    ReadState state() const { return state_; }
    const Request& request() const { return req_; }
    bool keepAlive() const { return basic_parser::keep_alive(); }
    bool isHead() const { return head_; }
    int version() const { return version_; }
    // True while the head asked for "100-continue" and the body is still to come.
    bool wantsContinue() const {
        return expectContinue_ && is_header_done() && !basic_parser::is_done();
    }
    bool headDone() const { return is_header_done(); }

  private:
    using error_code = boost::beast::error_code;
    using string_view = boost::beast::string_view;
    using field = boost::beast::http::field;
    using verb = boost::beast::http::verb;

    void on_request_impl(verb method, string_view method_str, string_view target, int version,
                         error_code& ec) override;
    void on_response_impl(int, string_view, int, error_code&) override {}
    void on_field_impl(field name, string_view name_string, string_view value,
                       error_code& ec) override;
    void on_header_impl(error_code& ec) override;
    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
    size_t on_body_impl(string_view body, error_code&) override { return body.size(); }
    void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
    size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code&) override {
        return body.size();
    }
    void on_finish_impl(error_code&) override {}

    // A head past the limit: 414 while its request line has not ended, else 431 (the bytes
    // of the request line may have been consumed by an earlier feed).
    ReadState tooLarge() const {
        return lineEnded_ ? ReadState::HeadTooLarge : ReadState::UriTooLong;
    }

    // Checks the head's bytes in data[scanned_, n) for control bytes and folded lines, up to
    // its blank line; false when they refuse it.
    bool scanHead(const char* data, size_t n);

    ReadState state_ = ReadState::NeedMore;
    ReadState failure_ = ReadState::BadRequest;  // what a parse error means
    Request req_;
    bool head_ = false;
    bool absolute_ = false;
    std::string scratch_;     // the head with its version read as 1.1
    size_t scanned_ = 0;      // bytes of the unfinished head already checked
    int ending_ = 0;          // how much of "\r\n\r\n" the checked bytes end with
    bool headEnded_ = false;  // the blank line seen: what follows is not the head's
    bool lineEnded_ = false;  // a line end seen in the head: its request line has ended
    bool lineRead_ = false;   // the parser has taken the request line
    bool expectContinue_ = false;
    bool expectOther_ = false;
    bool transferEncoding_ = false;
    std::string codings_;  // Transfer-Encoding values, joined
    int hosts_ = 0;
    int controls_ = 0;  // kControlHeader lines
    bool controlIsOne_ = false;
    int version_ = 11;
};

// Decodes %XX escapes; other bytes, and escapes that are not two hex digits, stay as they are.
std::string percentDecode(std::string_view s);

// The IMF-fixdate of a time in seconds since 1970 ("Sun, 06 Nov 1994 08:49:37 GMT").
std::string httpDate(long long unixSeconds);

// Appends the status line, Date, the headers of `a` in the order they were set, then
// Content-Length (the body's size, also for HEAD) and Connection when it says more than the
// version's default.
void writeHead(std::string& out, const Answer& a, bool keepAlive, int version,
               std::string_view date);

// The interim answer to "Expect: 100-continue".
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// The answer for a request the reader refused.
Answer refusal(ReadState s);

}  // namespace vexaro
