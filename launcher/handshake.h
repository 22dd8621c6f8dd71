// The instance handshake: takes the loopback port over from another launcher build.
#pragma once

#include <string>

#include "platform.h"

namespace vexaro {

// The loopback endpoint as the handshake sees it.
class Endpoint {
  public:
    virtual ~Endpoint() = default;
    // Binds the listener; false when the port cannot be had.
    virtual bool bind() = 0;
    // One GET on the endpoint; the body whatever the status, empty when nothing answered.
    virtual std::string get(const std::string& path) = 0;
};

constexpr int kListenAttempts = 20;
constexpr std::chrono::milliseconds kListenPause{300};
// How long a holder that was told to quit may keep the port before it counts as foreign: a
// launcher lets go within the pause, and a holder that answers nothing has used this up on the
// first "/__ver" and "/__quit".
constexpr std::chrono::milliseconds kHolderPatience{4000};

enum class PortUse {
    Serving,  // this process holds the listener
    Guest,    // the same build serves the port
    Foreign,  // a program that does not speak the handshake holds the port
};

struct Listened {
    PortUse use;
    // A foreign holder's page "/", which names it, when it answered as no launcher does.
    std::string page;
};

// Binds the port, or asks its holder for its token: the same build makes this process a guest;
// any other holder is told "/__quit" once (again only while it answers like a launcher) and is
// foreign once it keeps the port and answers otherwise, when it still keeps the port
// kHolderPatience after the start, or after the last attempt.
Listened listen(Endpoint& endpoint, Platform& platform, const std::string& token);

// Exactly 14 decimal digits, the form of every build's token.
bool looksLikeToken(const std::string& answer);

// The title of an HTML answer, cleaned for a terminal or a dialog; empty when there is none.
std::string holderTitle(const std::string& answer);

// What the user is told when a foreign program holds the port, naming its page's title.
std::string foreignPortMessage(int port, const std::string& page);

// Exit status of a launcher that found the port held by a foreign program.
constexpr int kExitForeignPort = 3;

// http://127.0.0.1:<port>/?v=<token>
std::string appUrl(int port, const std::string& token);

}  // namespace vexaro
