/*
 * Settles who owns the port: listen alternates attempts to bind with questions to the holder until
 * it binds, meets its own token or gives the holder up as foreign. For a foreign holder it may
 * also fetch the page "/", from which holderTitle takes a cleaned title for the message to the
 * user. The page is another program's output, so its bytes are filtered one character at a time
 * before they are shown.
 */
#include "handshake.h"

#include <algorithm>
#include <cctype>

namespace vexaro {

namespace {

// A foreign holder, with its page when it answers as no launcher does.
Listened foreign(Endpoint& endpoint, const std::string& answer) {
    // An empty answer promises no page, and a token means a launcher that did not let go, so "/"
    // is not requested for either.
    if (answer.empty() || looksLikeToken(answer)) return {PortUse::Foreign, ""};
    return {PortUse::Foreign, endpoint.get("/")};
}

}  // namespace

Listened listen(Endpoint& endpoint, Platform& platform, const std::string& token) {
    const std::chrono::milliseconds start = platform.now();
    bool quitSent = false;
    std::string answer;
    for (int attempt = 1; attempt <= kListenAttempts; ++attempt) {
        if (endpoint.bind()) return {PortUse::Serving, ""};
        // Checked after the bind, so a port freed during the last pause is still taken. With full
        // pauses of 300 ms, the fifteenth attempt comes at 4200 ms or later and ends here, before
        // the attempts run out.
        if (quitSent && platform.now() - start >= kHolderPatience) return foreign(endpoint, answer);
        answer = endpoint.get("/__ver");
        if (answer == token) return {PortUse::Guest, ""};
        // The first round sends the quit whatever the answer was, even none. Later an empty answer
        // only leads to another pause, since the holder may be closing, while a token is told to
        // quit again.
        if (!quitSent || looksLikeToken(answer)) {
            endpoint.get("/__quit");
            quitSent = true;
        } else if (!answer.empty()) {
            // Told to quit, still holding the port, and answering as no launcher does.
            return foreign(endpoint, answer);
        }
        platform.pause(kListenPause);
    }
    return foreign(endpoint, answer);
}

bool looksLikeToken(const std::string& answer) {
    return answer.size() == 14 &&
           std::all_of(answer.begin(), answer.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Length of the well-formed UTF-8 sequence at s[i] that is printable text (no C0 or C1
// control, no DEL); 0 when there is none.
size_t printableAt(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c >= 0x20 && c < 0x7f) return 1;
    size_t n = 0;
    unsigned cp = 0;
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
        cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        // A byte that is no continuation byte ends the sequence as malformed. Each good one adds
        // six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
        if ((b(i + k) & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3f);
    }
    // Two-byte overlong forms are already excluded by the lead byte starting at C2. The bound 0xa0
    // drops the C1 controls: C2 85 decodes to 0x85 and is refused.
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    const bool bad = overlong || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff) || cp < 0xa0;
    return bad ? 0 : n;
}

}  // namespace

std::string holderTitle(const std::string& answer) {
    constexpr size_t kMaxBytes = 80;
    // Lowering keeps every byte in its place, so positions found in this copy are valid in the
    // original, from which the title is copied.
    const std::string low = lower(answer);
    const size_t open = low.find("<title");
    if (open == std::string::npos) return "";
    const size_t start = low.find('>', open);
    if (start == std::string::npos) return "";
    const size_t end = low.find("</title", start);
    if (end == std::string::npos) return "";
    std::string out;
    bool space = false;
    for (size_t i = start + 1; i < end;) {
        const unsigned char c = static_cast<unsigned char>(answer[i]);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A run of white space is only remembered, and written as one space before the next
            // printable character. This drops it at both ends of the title.
            space = !out.empty();
            ++i;
            continue;
        }
        const size_t n = printableAt(answer, i);
        if (n == 0) {
            // Skips a single byte, so a good character right after a broken lead byte is kept.
            ++i;
            continue;
        }
        // The limit counts bytes and is tested before a whole character is added, so none is cut
        // in half. The ellipsis comes on top of it.
        if (out.size() + (space ? 1 : 0) + n > kMaxBytes) {
            out += "…";
            break;
        }
        if (space) out += ' ';
        space = false;
        out.append(answer, i, n);
        i += n;
    }
    return out;
}

std::string foreignPortMessage(int port, const std::string& page) {
    const std::string p = std::to_string(port);
    const std::string title = holderTitle(page);
    return "Vexaro không mở được: cổng " + p + " của máy này (http://127.0.0.1:" + p +
           "/) đang do một chương trình khác giữ" +
           (title.empty() ? std::string() : ", trang của nó có tiêu đề “" + title + "”") +
           ".\nHãy tắt chương trình đó hoặc chuyển nó sang cổng khác, rồi mở lại Vexaro. "
           "Vexaro không tự đổi sang cổng khác, vì tiến độ học được lưu theo đúng địa chỉ "
           "này.\n";
}

std::string appUrl(int port, const std::string& token) {
    return "http://127.0.0.1:" + std::to_string(port) + "/?v=" + token;
}

}  // namespace vexaro
