// The server route table as a pure function from a request to an answer.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets.h"
#include "platform.h"

namespace vexaro {

// What the route table tells apart by the request method.
enum class Method {
    Get,
    Head,
    Other,    // a registered method the file routes do not serve (POST, DELETE, OPTIONS, ...)
    Unknown,  // any other token, lower-case "get" included
};

// The header that the launcher's own `get` sends to the control routes: a web page cannot send
// it across origins without a preflight, which nothing here grants.
constexpr std::string_view kControlHeader = "Vexaro-Control";

struct Request {
    Method method = Method::Get;
    bool asterisk = false;  // the target "*" (OPTIONS only)
    std::string path;       // decoded, without the query
    bool hasHost = false;
    std::string host;
    // Headers that only browsers add to requests a web page makes.
    bool hasOrigin = false;
    bool hasSecFetchSite = false;
    bool hasSecFetchMode = false;
    bool hasControl = false;     // kControlHeader, once, with the value "1"
    std::string acceptEncoding;  // every Accept-Encoding value, joined by commas
    // Headers the route table reads only to ignore: a file answer is always the whole file.
    std::string range;         // Range
    bool conditional = false;  // any If-* header
};

struct Answer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order they are set
    std::string_view body;  // refers to data that outlives the answer
    // Once the answer is handed over: pause this long, then end the process.
    std::optional<std::chrono::milliseconds> exitAfter;
};

constexpr std::chrono::milliseconds kQuitDelay{200};

// Carries out what `a` asks for once it is answered; the network layer runs it on a task of
// its own. Returns at once when the answer asks for nothing.
void afterAnswer(const Answer& a, Platform& platform);

// The one-line worker sent for "/sw.js": it deletes every cache and unregisters itself.
extern const std::string_view kRetiringWorker;

enum class Encoding { Identity, Gzip, Brotli };

// The coding to send, by the request's Accept-Encoding (q-values and "*" honoured), among
// those the file has; Brotli before gzip at equal weight.
Encoding pickEncoding(std::string_view acceptEncoding, bool hasGzip, bool hasBrotli);

class Routes {
  public:
    Routes(const AssetTree& tree, std::string token, int port);
    Answer answer(const Request& req) const;

  private:
    bool hostIsUs(const Request& req) const;
    Answer files(const std::string& path, std::string_view accept) const;

    const AssetTree& tree_;
    std::string token_;
    std::string hostA_, hostB_;
};

}  // namespace vexaro
