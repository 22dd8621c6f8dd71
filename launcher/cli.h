// The command line of the Linux launcher: what to do for the given arguments and display.
// Windows builds take no options and never call this.
#pragma once

#include <string>
#include <vector>

namespace vexaro {

enum class CliAction { Run, Version, Help, NoDisplay, BadOption };

struct CliResult {
    CliAction action;
    int status;       // exit status when the action is not Run
    std::string out;  // text for standard output
    std::string err;  // text for standard error
};

// `args` without the program name; `display` and `wayland` are $DISPLAY and $WAYLAND_DISPLAY.
CliResult parseCli(const std::vector<std::string>& args, const std::string& display,
                   const std::string& wayland, const std::string& version, const std::string& token,
                   int port);

}  // namespace vexaro
