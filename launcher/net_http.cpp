#include "net_http.h"

#include <boost/beast/http/error.hpp>
#include <cctype>

namespace vexaro {
namespace {

namespace http = boost::beast::http;

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 413:
            return "Content Too Large";
        case 431:
            return "Request Header Fields Too Large";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return "Unknown";
    }
}

}  // namespace

std::string percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = hexDigit(s[i + 1]);
            const int lo = hexDigit(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

RequestReader::RequestReader() {
    header_limit(static_cast<std::uint32_t>(kHeadLimit));
    body_limit(kBodyLimit);
    eager(true);
}

size_t RequestReader::feed(const char* data, size_t n) {
    if (state_ != ReadState::NeedMore) return 0;
    error_code ec;
    const size_t used = put(boost::asio::const_buffer(data, n), ec);
    if (ec == http::error::need_more) {
        if (n >= kHeadLimit && !is_header_done()) state_ = ReadState::HeadTooLarge;
        return used;
    }
    if (!ec) {
        if (is_done()) state_ = ReadState::Done;
        return used;
    }
    if (ec == http::error::header_limit) {
        state_ = ReadState::HeadTooLarge;
    } else if (ec == http::error::body_limit) {
        state_ = ReadState::BodyTooLarge;
    } else if (unsupported_) {
        state_ = ReadState::BadVersion;
    } else {
        state_ = ReadState::BadRequest;
    }
    return used;
}

void RequestReader::on_request_impl(verb method, string_view, string_view target, int version,
                                    error_code& ec) {
    head_ = method == verb::head;
    version_ = version;
    if (version != 10 && version != 11) {
        unsupported_ = true;
        ec = http::error::bad_version;
        return;
    }
    std::string_view t(target.data(), target.size());
    constexpr std::string_view kScheme = "http://";
    if (t.size() >= kScheme.size() && iequals(t.substr(0, kScheme.size()), kScheme)) {
        // Absolute form: the authority stands for Host, the rest is the target.
        t.remove_prefix(kScheme.size());
        const size_t end = t.find_first_of("/?");
        req_.host = std::string(t.substr(0, end));
        req_.hasHost = true;
        absolute_ = true;
        t = end == std::string_view::npos ? std::string_view("/") : t.substr(end);
        if (t.front() == '?') {
            req_.path = "/";
            return;
        }
    } else if (t.empty() || t.front() != '/') {
        ec = http::error::bad_target;
        return;
    }
    req_.path = percentDecode(t.substr(0, t.find('?')));
}

void RequestReader::on_field_impl(field name, string_view, string_view value, error_code&) {
    switch (name) {
        case field::host:
            ++hosts_;
            if (!absolute_) {
                req_.hasHost = true;
                req_.host.assign(value.data(), value.size());
            }
            break;
        case field::origin:
            req_.hasOrigin = true;
            break;
        case field::sec_fetch_site:
            req_.hasSecFetchSite = true;
            break;
        case field::sec_fetch_mode:
            req_.hasSecFetchMode = true;
            break;
        case field::range:
            req_.range.assign(value.data(), value.size());
            break;
        case field::if_match:
        case field::if_none_match:
        case field::if_modified_since:
        case field::if_unmodified_since:
        case field::if_range:
            req_.conditional = true;
            break;
        default:
            break;
    }
}

void RequestReader::on_header_impl(error_code& ec) {
    if (hosts_ > 1) ec = http::error::bad_field;
}

void writeHead(std::string& out, const Answer& a, bool keepAlive, int version) {
    out += "HTTP/1.1 ";
    out += std::to_string(a.status);
    out += ' ';
    out += reason(a.status);
    out += "\r\n";
    for (const auto& [name, value] : a.headers) {
        out += name;
        out += ": ";
        out += value;
        out += "\r\n";
    }
    out += "Content-Length: ";
    out += std::to_string(a.body.size());
    out += "\r\n";
    if (!keepAlive) {
        out += "Connection: close\r\n";
    } else if (version == 10) {
        out += "Connection: keep-alive\r\n";
    }
    out += "\r\n";
}

Answer refusal(ReadState s) {
    Answer a;
    switch (s) {
        case ReadState::HeadTooLarge:
            a.status = 431;
            a.body = "Request Header Fields Too Large\n";
            break;
        case ReadState::BodyTooLarge:
            a.status = 413;
            a.body = "Content Too Large\n";
            break;
        case ReadState::BadVersion:
            a.status = 505;
            a.body = "HTTP Version Not Supported\n";
            break;
        default:
            a.status = 400;
            a.body = "Bad Request\n";
            break;
    }
    a.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    return a;
}

}  // namespace vexaro
