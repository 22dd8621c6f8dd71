#include "routes.h"

#include <algorithm>
#include <cctype>

namespace vexaro {

const std::string_view kRetiringWorker =
    "self.addEventListener('install',()=>self.skipWaiting());"
    "self.addEventListener('activate',e=>e.waitUntil(caches.keys()"
    ".then(k=>Promise.all(k.map(n=>caches.delete(n))))"
    ".then(()=>self.registration.unregister())));\n";

namespace {

constexpr std::string_view kPlain = "text/plain; charset=utf-8";
constexpr std::string_view kNoStore = "no-store";

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

Answer plain(int status, std::string_view body) {
    Answer a;
    a.status = status;
    a.headers.emplace_back("Content-Type", kPlain);
    a.body = body;
    return a;
}

}  // namespace

std::string_view contentType(std::string_view path) {
    static const std::pair<std::string_view, std::string_view> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json; charset=utf-8"},
        {".webmanifest", "application/manifest+json; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".svg", "image/svg+xml; charset=utf-8"},
        {".png", "image/png"},
        {".webp", "image/webp"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
    };
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
        const std::string ext = lower(std::string(path.substr(dot)));
        for (const auto& [e, type] : kTypes) {
            if (ext == e) return type;
        }
    }
    return "application/octet-stream";
}

Routes::Routes(const AssetTree& tree, std::string token, int port)
    : tree_(tree),
      token_(std::move(token)),
      hostA_("127.0.0.1:" + std::to_string(port)),
      hostB_("localhost:" + std::to_string(port)) {}

bool Routes::hostIsUs(const Request& req) const {
    if (!req.hasHost) return false;
    const std::string h = lower(req.host);
    return h == hostA_ || h == hostB_;
}

Answer Routes::answer(const Request& req) const {
    // Only requests addressed to this endpoint by name: defeats DNS rebinding.
    if (!hostIsUs(req)) return plain(403, "Forbidden\n");
    const bool control = req.path == "/__ver" || req.path == "/__quit";
    // A web page's requests carry these headers; another launcher's never do.
    if (control && (req.hasOrigin || req.hasSecFetchSite || req.hasSecFetchMode)) {
        return plain(403, "Forbidden\n");
    }
    if (req.path == "/__ver") return plain(200, token_);
    if (req.path == "/__quit") {
        Answer a = plain(200, "bye");
        a.exitAfter = kQuitDelay;
        return a;
    }
    if (req.path == "/sw.js") {
        Answer a;
        a.headers.emplace_back("Content-Type", "application/javascript");
        a.headers.emplace_back("Cache-Control", kNoStore);
        a.body = kRetiringWorker;
        return a;
    }
    return files(req.path);
}

Answer Routes::files(const std::string& path) const {
    std::string_view name;
    if (path == "/" || path == "/index.html") {
        name = "index.html";
    } else if (path.size() > 1 && path[0] == '/') {
        name = std::string_view(path).substr(1);
    }
    std::string_view bytes;
    if (name.empty() || !tree_.find(name, bytes)) return plain(404, "Not found\n");
    // Range and conditional headers are ignored: no file times, no tags, the whole file.
    Answer a;
    a.headers.emplace_back("Cache-Control", kNoStore);
    a.headers.emplace_back("Content-Type", contentType(name));
    a.headers.emplace_back("Accept-Ranges", "none");
    a.body = bytes;
    return a;
}

void afterAnswer(const Answer& a, Platform& platform) {
    if (!a.exitAfter) return;
    platform.pause(*a.exitAfter);
    platform.exitNow(0);
}

}  // namespace vexaro
