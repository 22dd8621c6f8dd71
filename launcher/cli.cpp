/*
 * Turns the arguments and the two display variables into one action with its exit status and
 * texts, and leaves printing and exiting to the caller. Help and version are looked for among all
 * arguments first, so they win over an unknown option before them and work without a display.
 */
#include "cli.h"

#include "window.h"

namespace vexaro {

namespace {

std::string helpText(int port) {
    const std::string p = std::to_string(port);
    // The directory name comes from profileName, so the path in the help follows the port.
    const std::string profile = profileName(port);
    return "Cách dùng: vexaro [--help | --version]\n"
           "Mở Vexaro, chương trình ôn thi lý thuyết lái xe, trong một cửa sổ trình duyệt "
           "(Edge, Chrome hoặc Chromium).\n"
           "Chương trình phục vụ ứng dụng tại http://127.0.0.1:" +
           p +
           "/ và kết thúc khi cửa sổ được đóng.\n"
           "Tiến độ học lưu trong $XDG_DATA_HOME/" +
           profile + " (mặc định ~/.local/share/" + profile +
           ").\n"
           "  --help     in hướng dẫn này\n"
           "  --version  in phiên bản và mã bản dựng\n";
}

}  // namespace

CliResult parseCli(const std::vector<std::string>& args, const std::string& display,
                   const std::string& wayland, const std::string& version, const std::string& token,
                   int port) {
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") return {CliAction::Help, 0, helpText(port), ""};
        if (a == "--version" || a == "-V") {
            return {CliAction::Version, 0, "vexaro " + version + " (" + token + ")\n", ""};
        }
    }
    // Whatever is left is unknown, and the message names the first: for "x y" it is x.
    if (!args.empty()) {
        return {CliAction::BadOption, 2, "",
                "vexaro: tùy chọn không hợp lệ: " + args.front() + " (xem vexaro --help)\n"};
    }
    // One display is enough: an empty DISPLAY with WAYLAND_DISPLAY set still runs.
    if (display.empty() && wayland.empty()) {
        return {CliAction::NoDisplay, 1, "",
                "vexaro: không có màn hình để mở cửa sổ (DISPLAY và WAYLAND_DISPLAY đều trống)\n"};
    }
    return {CliAction::Run, 0, "", ""};
}

}  // namespace vexaro
