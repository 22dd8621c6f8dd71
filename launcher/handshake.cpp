#include "handshake.h"

namespace vexaro {

bool listen(Endpoint& endpoint, Platform& platform, const std::string& token) {
    for (int attempt = 1; attempt <= kListenAttempts; ++attempt) {
        if (endpoint.bind()) return true;
        if (endpoint.get("/__ver") == token) return false;
        endpoint.get("/__quit");
        platform.pause(kListenPause);
    }
    return false;
}

std::string appUrl(int port, const std::string& token) {
    return "http://127.0.0.1:" + std::to_string(port) + "/?v=" + token;
}

}  // namespace vexaro
