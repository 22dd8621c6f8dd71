/*
 * Reads HTTP requests piece by piece on top of Beast's parser and writes the heads of answers.
 * feed checks the bytes of a head itself, passes them to put and turns the outcome into a
 * ReadState. During put the on_..._impl hooks gather the request and some counts, which
 * on_header_impl judges once the head is complete. When the state has left NeedMore the reader
 * takes no more bytes, and refusal gives the answer for a failed state.
 */
#include "net_http.h"

#include <boost/beast/http/error.hpp>
#include <cctype>
#include <cstdio>

namespace vexaro {
namespace {

namespace http = boost::beast::http;

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values, which a plain char above 0x7f may have.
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

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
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
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 413:
            return "Content Too Large";
        case 414:
            return "URI Too Long";
        case 417:
            return "Expectation Failed";
        case 431:
            return "Request Header Fields Too Large";
        case 501:
            return "Not Implemented";
        case 505:
            return "HTTP Version Not Supported";
        // A status that has no case above goes out with this phrase, so a new one needs its own
        // line.
        default:
            return "Unknown";
    }
}

// Whether a Transfer-Encoding list (its lines joined by commas) is one "chunked" and nothing
// else; empty elements do not count.
bool onlyChunked(std::string_view list) {
    int chunked = 0, other = 0;
    // Each pass takes one element and moves past its comma; after the last, at is size + 1 and the
    // loop ends. "gzip, chunked" counts one of each and is refused, "chunked, chunked" counts two
    // and is refused, and "chunked," passes.
    for (size_t at = 0; at <= list.size();) {
        size_t end = list.find(',', at);
        if (end == std::string_view::npos) end = list.size();
        const std::string_view item = trim(list.substr(at, end - at));
        at = end + 1;
        if (item.empty()) continue;
        ++(iequals(item, "chunked") ? chunked : other);
    }
    return chunked == 1 && other == 0;
}

}  // namespace

std::string percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // An escape needs two characters after the percent sign: "%41" becomes "A", while "%4" and
        // "%zz" stay as they are. The result is not decoded again, so "%2541" gives "%41".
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
    // Lets one put go on into the body after the head instead of stopping at the blank line.
    eager(true);
}

// Looks at each byte of the head once: scanned_ remembers how far earlier calls got in the same
// unconsumed data. ending_ is how much of the closing CR LF CR LF the latest bytes match, from 0
// to 4. False means a byte or a line start that no head may have.
bool RequestReader::scanHead(const char* data, size_t n) {
    for (size_t i = scanned_; i < n && !headEnded_; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f) return false;
        // A line that begins with white space continues the one before (obsolete folding, or
        // space before the first field): readers disagree on what it means.
        if ((c == ' ' || c == '\t') && ending_ == 2) return false;
        if (c == '\n') lineEnded_ = true;
        if (c == '\r') {
            // After a full CR LF this CR is the third byte of the blank line; anywhere else it
            // starts the match again at 1. A line feed without its CR resets the match to 0, so
            // two bare line feeds do not end the head here.
            ending_ = ending_ == 2 ? 3 : 1;
        } else if (c == '\n' && (ending_ == 1 || ending_ == 3)) {
            ++ending_;
        } else {
            ending_ = 0;
        }
        headEnded_ = ending_ == 4;
    }
    scanned_ = n;
    return true;
}

// Returns how many bytes were used. The rest has to come again at the front of the next call,
// followed by whatever has arrived since, because both the scan and the parser go on from there. A
// return of 0 can mean that more is needed or that the request was refused; state_ tells which.
size_t RequestReader::feed(const char* data, size_t n) {
    if (state_ != ReadState::NeedMore) return 0;
    if (!is_header_done()) {
        // A control byte can never belong to a head: refuse it now rather than wait for an
        // end of the head that will not come. A body or the next request, after the blank
        // line, is not looked at.
        if (!scanHead(data, n)) {
            state_ = ReadState::BadRequest;
            return 0;
        }
        // Beast knows 1.0 and 1.1 only: a later 1.x is read as 1.1, other majors get 505.
        const std::string_view d(data, n);
        // The version is looked at only until the parser has taken the request line. After that,
        // the first line in data would be a header field.
        const size_t eol = lineRead_ ? std::string_view::npos : d.find('\n');
        if (eol != std::string_view::npos) {
            std::string_view line = d.substr(0, eol);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // The version is the last eight characters of the line: in "GET / HTTP/1.1", 14 long,
            // it starts at 6, with the major digit at 11 and the minor at 13. A line without this
            // form is left to the parser.
            const size_t at = line.size() >= 8 ? line.size() - 8 : std::string_view::npos;
            if (at != std::string_view::npos && line.substr(at, 5) == "HTTP/" &&
                std::isdigit(static_cast<unsigned char>(line[at + 5])) && line[at + 6] == '.' &&
                std::isdigit(static_cast<unsigned char>(line[at + 7]))) {
                if (line[at + 5] != '1') {
                    state_ = ReadState::BadVersion;
                    return 0;
                }
                if (line[at + 7] > '1') {
                    // The caller's bytes are const, so the digit is changed in a copy. The copy
                    // has the same length, which keeps the count returned by put valid for the
                    // caller's data.
                    scratch_.assign(data, n);
                    scratch_[at + 7] = '1';
                    data = scratch_.data();
                }
            }
        }
    }
    error_code ec;
    const size_t used = put(boost::asio::const_buffer(data, n), ec);
    if (used > 0) {
        // The parser takes the request line first, then the rest of the head at once.
        lineRead_ = true;
        // The next call's data starts after the used bytes, so the scan position moves back by as
        // many: 120 scanned and 40 used leave 80.
        scanned_ = used < scanned_ ? scanned_ - used : 0;
    }
    if (ec == http::error::need_more) {
        // The caller's buffer holds kHeadLimit bytes: a line that does not fit will never end.
        if (n >= kHeadLimit && !is_header_done()) {
            state_ = tooLarge();
        } else if (n >= kHeadLimit && used == 0) {
            // Past the head, a full buffer of which the parser takes nothing cannot gain the bytes
            // it waits for, so the request ends here.
            state_ = ReadState::BadRequest;
        }
        return used;
    }
    if (!ec) {
        // put can succeed before the message is whole, for instance while a body is still
        // arriving; the state then stays NeedMore.
        if (is_done()) state_ = ReadState::Done;
        return used;
    }
    if (ec == http::error::header_limit) {
        state_ = tooLarge();
    } else if (ec == http::error::body_limit) {
        state_ = ReadState::BodyTooLarge;
    } else {
        // failure_ lets a hook choose the state behind its error: on_header_impl sets it to
        // Expectation before it returns a general field error.
        state_ = failure_;
    }
    return used;
}

void RequestReader::on_request_impl(verb method, string_view, string_view target, int version,
                                    error_code& ec) {
    head_ = method == verb::head;
    // Beast knows the registered methods by their exact, upper-case names.
    req_.method = method == verb::get       ? Method::Get
                  : method == verb::head    ? Method::Head
                  : method == verb::unknown ? Method::Unknown
                                            : Method::Other;
    version_ = version;
    std::string_view t(target.data(), target.size());
    // Only OPTIONS may ask for "*"; with another method it fails the test for a leading slash
    // below and becomes a bad target.
    if (t == "*" && method == verb::options) {
        req_.asterisk = true;
        req_.path = "*";
        return;
    }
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
    // The query is cut off before decoding, so an escaped "%3F" becomes a question mark inside the
    // path and does not start a query.
    req_.path = percentDecode(t.substr(0, t.find('?')));
}

void RequestReader::on_field_impl(field name, string_view name_string, string_view value,
                                  error_code&) {
    switch (name) {
        case field::host:
            // Counted even when an absolute target already gave the host, because on_header_impl
            // judges the number of Host lines in either form.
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
        case field::accept_encoding:
            // Repeated lines are joined into one comma-separated list, as if they had been sent on
            // one line.
            if (!req_.acceptEncoding.empty()) req_.acceptEncoding += ',';
            req_.acceptEncoding.append(value.data(), value.size());
            break;
        case field::expect: {
            // HTTP/1.0 has no 100 Continue; an expectation other than that one cannot be met.
            const std::string_view v = trim(std::string_view(value.data(), value.size()));
            if (iequals(v, "100-continue")) {
                expectContinue_ = version_ == 11;
            } else if (!v.empty()) {
                expectOther_ = true;
            }
            break;
        }
        case field::transfer_encoding:
            transferEncoding_ = true;
            // Joined in the same way, so onlyChunked sees codings spread over several lines
            // together.
            if (!codings_.empty()) codings_ += ',';
            codings_.append(value.data(), value.size());
            break;
        case field::range:
            req_.range.assign(value.data(), value.size());
            break;
        case field::if_match:
        case field::if_none_match:
        case field::if_modified_since:
        case field::if_unmodified_since:
        case field::if_range:
            // Only the presence of a condition is recorded, not its value.
            req_.conditional = true;
            break;
        default:
            if (iequals(std::string_view(name_string.data(), name_string.size()), kControlHeader)) {
                ++controls_;
                // Holds the verdict on the latest such line alone; the count beside it rules out
                // repeats.
                controlIsOne_ = std::string_view(value.data(), value.size()) == "1";
            }
            break;
    }
}

void RequestReader::on_header_impl(error_code& ec) {
    // The header has to come exactly once with the value "1": two lines count as none, even when
    // both say "1".
    req_.hasControl = controls_ == 1 && controlIsOne_;
    // Version 1.1 needs exactly one Host line, also with an absolute target, while 1.0 may leave
    // it out.
    if (hosts_ > 1 || (hosts_ == 0 && version_ == 11)) {
        ec = http::error::bad_field;
    } else if (transferEncoding_ && !onlyChunked(codings_)) {
        // Any other framing has no body length that every reader agrees on.
        ec = http::error::bad_transfer_encoding;
    } else if (expectOther_) {
        failure_ = ReadState::Expectation;
        ec = http::error::bad_field;
    }
}

// Formats seconds since 1970 as an HTTP date in GMT, by arithmetic alone, so neither the time zone
// nor the locale affects it. The day names start at Thursday because day 0 was one.
std::string httpDate(long long t) {
    static const char* const kDays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    long long days = t / 86400;
    long long secs = t % 86400;
    // Division truncates toward zero, so times before 1970 need a correction: for t = -1, secs
    // goes from -1 to 86399 and days from 0 to -1, which is Wednesday, 31 December 1969, 23:59:59.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    const char* weekday = kDays[((days % 7) + 7) % 7];
    // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
    const long long z = days + 719468;
    // An era is 400 years or 146097 days, after which the calendar repeats. The adjustment for
    // negative z makes the division round down.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. For 1 January 1970, z is 719468, era 4 and
    // doe 135080, so yoe is (135080 - 92 + 3 - 0) / 365 = 369 and doy is 306.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Counts months from March as 0, using the 153 days that five months from March take. A doy of
    // 306 gives mp 10, then day 1 and month 1.
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the year that began the March before, hence the extra one:
    // 369 + 1600 + 1 = 1970.
    const long long year = yoe + era * 400 + (month <= 2);
    char out[64];
    std::snprintf(out, sizeof(out), "%s, %02lld %s %04lld %02lld:%02lld:%02lld GMT", weekday, day,
                  kMonths[month - 1], year, secs / 3600, secs / 60 % 60, secs % 60);
    return out;
}

// Appends to out and keeps what is there. The body is not written, only its length, and the status
// line says 1.1 whatever version the request had; version matters only for the Connection line.
void writeHead(std::string& out, const Answer& a, bool keepAlive, int version,
               std::string_view date) {
    out += "HTTP/1.1 ";
    out += std::to_string(a.status);
    out += ' ';
    out += reason(a.status);
    out += "\r\nDate: ";
    out += date;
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
        case ReadState::UriTooLong:
            a.status = 414;
            a.body = "URI Too Long\n";
            break;
        case ReadState::Timeout:
            a.status = 408;
            a.body = "Request Timeout\n";
            break;
        case ReadState::HeadTooLarge:
            a.status = 431;
            a.body = "Request Header Fields Too Large\n";
            break;
        case ReadState::BodyTooLarge:
            a.status = 413;
            a.body = "Content Too Large\n";
            break;
        case ReadState::Expectation:
            a.status = 417;
            a.body = "Expectation Failed\n";
            break;
        case ReadState::BadVersion:
            a.status = 505;
            a.body = "HTTP Version Not Supported\n";
            break;
        // Takes BadRequest and any state without a case above, so a new kind of failure is
        // answered with 400 until it gets its own.
        default:
            a.status = 400;
            a.body = "Bad Request\n";
            break;
    }
    a.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    return a;
}

}  // namespace vexaro
