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
#include <cstdio>

#include "cli.h"
#include "platform_posix.h"
#endif

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
    using namespace vexaro;
#ifdef _WIN32
    static Win32Platform platform;
    static WindowsDesktop desktop(platform, kPort);
#else
    PosixPlatform::ignoreBrokenPipes();
    static PosixPlatform platform;
    static LinuxDesktop desktop(platform, platform, kPort);
    const CliResult cli =
        parseCli(std::vector<std::string>(argv + 1, argv + argc), platform.env("DISPLAY"),
                 platform.env("WAYLAND_DISPLAY"), kVersion, kVersionToken, kPort);
    if (cli.action != CliAction::Run) {
        std::fputs(cli.out.c_str(), stdout);
        std::fputs(cli.err.c_str(), stderr);
        return cli.status;
    }
#endif
    const std::string url = appUrl(kPort, kVersionToken);
    static LoopbackEndpoint endpoint(kPort, platform, platform);
    const Listened port = listen(endpoint, platform, kVersionToken);
    if (port.use == PortUse::Foreign) {
        // Never a window on another program's page, and no other port: progress lives with
        // the origin.
        foreignStep(platform, desktop, foreignPortMessage(kPort, port.page));
        platform.exitNow(kExitForeignPort);
    }
    const bool serving = port.use == PortUse::Serving;
    const AssetTree& tree = embeddedTree();
    // Inflated files go where the server can send them from a file, as the stored ones.
    if (serving) {
        tree.placeInflated(
            [&](size_t size) { return platform.fileBackedMemory(size); },
            [&](size_t at, std::string_view bytes) { return platform.writeFileBacked(at, bytes); });
    }
    static const Routes routes(tree, kVersionToken, kPort);
    if (serving) endpoint.serve(routes, kServeThreads);
    windowStep(platform, desktop, url, serving);
    // The server's task may still be answering: end without running destructors.
    platform.exitNow(0);
}
