/*
 * Maps a parsed request to an answer without doing any input or output itself. The checks run in a
 * fixed order: host, control paths, the "*" target, method, the worker script, then the asset
 * tree, where the accepted encodings choose among the stored forms of a file. Bodies are views
 * into constants, the token or asset data, so the Routes object and its tree must outlive the
 * answers. Ending the process is just noted in the answer; afterAnswer carries it out later.
 */
#include "routes.h"

#include <algorithm>
#include <cctype>

namespace vexaro {

// skipWaiting lets this worker take over without waiting for pages held by the old one. waitUntil
// keeps it running until the caches are deleted and the registration is dropped, in that order.
const std::string_view kRetiringWorker =
    "self.addEventListener('install',()=>self.skipWaiting());"
    "self.addEventListener('activate',e=>e.waitUntil(caches.keys()"
    ".then(k=>Promise.all(k.map(n=>caches.delete(n))))"
    ".then(()=>self.registration.unregister())));\n";

namespace {

constexpr std::string_view kPlain = "text/plain; charset=utf-8";
constexpr std::string_view kNoStore = "no-store";
constexpr std::string_view kServed = "GET, HEAD";

std::string lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Stores body as a view, so callers pass literals or the long-lived token_, never a temporary
// string.
Answer plain(int status, std::string_view body) {
    Answer a;
    a.status = status;
    a.headers.emplace_back("Content-Type", kPlain);
    a.body = body;
    return a;
}

}  // namespace

namespace {

// A qvalue ("0", "0.5", "1.000"); what follows it is ignored.
double qValue(std::string_view s) {
    // For "0.25" the digits add 2 * 0.1 and 5 * 0.01. A second dot or any other character ends the
    // reading; empty text gives 0, and "5" is capped to 1.
    double q = 0, scale = 1;
    bool fraction = false;
    for (char c : s) {
        if (c == '.' && !fraction) {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            if (fraction) {
                scale /= 10;
                q += (c - '0') * scale;
            } else {
                q = q * 10 + (c - '0');
            }
        } else {
            break;
        }
    }
    return std::min(q, 1.0);
}

// The weight of `coding` in an Accept-Encoding value: its own q, else that of "*", else 0.
double weight(std::string_view accept, std::string_view coding, std::string_view alias = {}) {
    // -1 means "not listed", which differs from a listed 0. In "gzip;q=0, *" gzip weighs 0
    // although "*" has 1.
    double own = -1, star = -1;
    size_t at = 0;
    // After the last item at becomes size + 1, which ends the loop. An empty header makes one pass
    // with an empty item, which is skipped.
    while (at <= accept.size()) {
        size_t end = accept.find(',', at);
        if (end == std::string_view::npos) end = accept.size();
        std::string_view item = accept.substr(at, end - at);
        at = end + 1;
        const size_t semi = item.find(';');
        std::string name = lower(std::string(item.substr(0, semi)));
        // A name of blanks alone is cleared here; the next erase then starts at npos + 1, which is
        // 0, and does nothing.
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        if (name.empty()) continue;
        // An item without a q parameter has full weight.
        double q = 1;
        if (semi != std::string_view::npos) {
            const std::string params = lower(std::string(item.substr(semi + 1)));
            const size_t qAt = params.find("q=");
            if (qAt != std::string::npos) q = qValue(std::string_view(params).substr(qAt + 2));
        }
        if (name == coding || (!alias.empty() && name == alias)) {
            // If a coding is listed twice, or under its alias too, the highest weight counts.
            own = std::max(own, q);
        } else if (name == "*") {
            star = q;
        }
    }
    return own >= 0 ? own : star >= 0 ? star : 0;
}

}  // namespace

Encoding pickEncoding(std::string_view accept, bool hasGzip, bool hasBrotli) {
    // A form the file lacks weighs 0 and cannot win. "gzip, br" gives 1 and 1, so Brotli;
    // "br;q=0.5, gzip" gives 0.5 and 1, so gzip.
    const double br = hasBrotli ? weight(accept, "br") : 0;
    const double gz = hasGzip ? weight(accept, "gzip", "x-gzip") : 0;
    if (br > 0 && br >= gz) return Encoding::Brotli;
    if (gz > 0) return Encoding::Gzip;
    return Encoding::Identity;
}

// Keeps a reference to tree, which must outlive this object. Both host texts are in lower case, as
// hostIsUs compares them with a lower-cased header.
Routes::Routes(const AssetTree& tree, std::string token, int port)
    : tree_(tree),
      token_(std::move(token)),
      hostA_("127.0.0.1:" + std::to_string(port)),
      hostB_("localhost:" + std::to_string(port)) {}

bool Routes::hostIsUs(const Request& req) const {
    if (!req.hasHost) return false;
    // The port is part of the match: on port 48610 "LOCALHOST:48610" passes and a bare "localhost"
    // does not.
    const std::string h = lower(req.host);
    return h == hostA_ || h == hostB_;
}

Answer Routes::answer(const Request& req) const {
    // Only requests addressed to this endpoint by name: defeats DNS rebinding.
    if (!hostIsUs(req)) return plain(403, "Forbidden\n");
    const bool control = req.path == "/__ver" || req.path == "/__quit";
    // A web page's requests carry these headers; another launcher's never do, and it always
    // sends kControlHeader, which a page cannot send across origins.
    if (control &&
        (req.hasOrigin || req.hasSecFetchSite || req.hasSecFetchMode || !req.hasControl)) {
        return plain(403, "Forbidden\n");
    }
    // The control routes answer any method; the others serve GET and HEAD only.
    if (req.path == "/__ver") return plain(200, token_);
    if (req.path == "/__quit") {
        Answer a = plain(200, "bye");
        // Nothing ends here: the caller sends the answer first and then passes it to afterAnswer.
        a.exitAfter = kQuitDelay;
        return a;
    }
    // Must come before the method checks, because OPTIONS counts as Method::Other and would get
    // 405.
    if (req.asterisk) {
        Answer a;
        a.headers.emplace_back("Allow", kServed);
        return a;
    }
    if (req.method == Method::Unknown) return plain(501, "Not Implemented\n");
    if (req.method == Method::Other) {
        Answer a = plain(405, "Method Not Allowed\n");
        // HTTP requires a 405 answer to name the allowed methods.
        a.headers.emplace_back("Allow", kServed);
        return a;
    }
    // Tested before the tree lookup, so an asset named "sw.js" would not be served in place of
    // this script.
    if (req.path == "/sw.js") {
        Answer a;
        a.headers.emplace_back("Content-Type", "application/javascript");
        a.headers.emplace_back("Cache-Control", kNoStore);
        a.body = kRetiringWorker;
        return a;
    }
    // GET and HEAD get the same answer from here, body included.
    return files(req.path, req.acceptEncoding);
}

Answer Routes::files(const std::string& path, std::string_view accept) const {
    std::string_view name;
    if (path == "/" || path == "/index.html") {
        name = "index.html";
    } else if (path.size() > 1 && path[0] == '/') {
        // "/css/a.css" becomes "css/a.css". A path without a leading slash leaves name empty and
        // ends in 404. The view points into path, which lasts for the whole call.
        name = std::string_view(path).substr(1);
    }
    Asset f;
    if (name.empty() || !tree_.find(name, f)) return plain(404, "Not found\n");
    // Range and conditional headers are ignored: no file times, no tags, the whole file.
    Answer a;
    a.headers.emplace_back("Cache-Control", kNoStore);
    a.headers.emplace_back("Content-Type", f.type);
    a.headers.emplace_back("Accept-Ranges", "none");
    a.body = f.plain;
    // With one stored form the answer does not depend on Accept-Encoding, so Vary is left out.
    if (f.gzip.empty() && f.brotli.empty()) return a;
    // Set even when the plain form is chosen, so that a cache does not reuse it for a request with
    // other encodings.
    a.headers.emplace_back("Vary", "Accept-Encoding");
    // An empty view means the file has no such form. Body and Content-Encoding change together;
    // Content-Type still describes the unpacked file.
    switch (pickEncoding(accept, !f.gzip.empty(), !f.brotli.empty())) {
        case Encoding::Brotli:
            a.headers.emplace_back("Content-Encoding", "br");
            a.body = f.brotli;
            break;
        case Encoding::Gzip:
            a.headers.emplace_back("Content-Encoding", "gzip");
            a.body = f.gzip;
            break;
        case Encoding::Identity:
            break;
    }
    return a;
}

void afterAnswer(const Answer& a, Platform& platform) {
    if (!a.exitAfter) return;
    // Blocks the calling thread while the answer goes out; exitNow does not return.
    platform.pause(*a.exitAfter);
    platform.exitNow(0);
}

}  // namespace vexaro
