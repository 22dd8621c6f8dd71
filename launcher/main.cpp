// The launcher: takes the loopback port, serves the embedded tree, opens the app window and
// lives as long as that window.
#include "assets.h"
#include "config.h"
#include "handshake.h"
#include "net.h"
#include "routes.h"
#include "window.h"

#ifdef _WIN32
#include "platform_win32.h"
#else
#include "platform_posix.h"
#endif

int main() {
    using namespace vexaro;
#ifdef _WIN32
    static Win32Platform platform;
    static WindowsDesktop desktop(platform);
#else
    static PosixPlatform platform;
    static LinuxDesktop desktop(platform, platform);
#endif
    const std::string url = appUrl(kPort, kVersionToken);
    static LoopbackEndpoint endpoint(kPort, platform);
    const bool serving = listen(endpoint, platform, kVersionToken);
    static const Routes routes(embeddedTree(), kVersionToken, kPort);
    if (serving) endpoint.serve(routes, kServeThreads);
    windowStep(platform, desktop, url, serving);
    // The server's task may still be answering: end without running destructors.
    platform.exitNow(0);
}
