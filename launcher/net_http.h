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
    HeadTooLarge,  // 431, then close
    BodyTooLarge,  // 413, then close
    BadVersion,    // 505, then close
};

// Reads one request. Any method token reaches the route table; a request without
// Content-Length or chunked framing has an empty body. An absolute-form target is routed by
// its path and its authority stands for the Host header.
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

    ReadState state_ = ReadState::NeedMore;
    Request req_;
    bool head_ = false;
    bool absolute_ = false;
    bool unsupported_ = false;  // a well-formed version other than 1.0 and 1.1
    int hosts_ = 0;
    int version_ = 11;
};

// Decodes %XX escapes; other bytes, and escapes that are not two hex digits, stay as they are.
std::string percentDecode(std::string_view s);

// Appends the status line and the headers of `a`, in the order they were set, then
// Content-Length (the body's size, also for HEAD) and Connection when it says more than the
// version's default.
void writeHead(std::string& out, const Answer& a, bool keepAlive, int version);

// The answer for a request the reader refused.
Answer refusal(ReadState s);

}  // namespace vexaro
