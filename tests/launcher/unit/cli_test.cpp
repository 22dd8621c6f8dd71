/*
 * Checks what parseCli decides from the arguments and the two display settings, comparing the
 * action, the exit status and the two returned texts. The test of the profile folder calls
 * parseCli directly because it varies the port; the others go through run, which fixes the
 * version, the build token and the port. The texts come back in the result, so no output has to be
 * captured.
 */
#include "cli.h"

#include <gtest/gtest.h>

namespace vexaro {
namespace {

CliResult run(const std::vector<std::string>& args, const std::string& display = ":0",
              const std::string& wayland = "") {
    return parseCli(args, display, wayland, "1.0.1", "20261218025943", 48610);
}

TEST(Cli, RunsWithADisplayAndNoArguments) {
    // An X11 display alone, a Wayland display alone and both together must each suffice.
    for (const auto& [x11, wl] : {std::pair{":0", ""}, {"", "wayland-0"}, {":1", "wayland-1"}}) {
        const CliResult r = run({}, x11, wl);
        EXPECT_EQ(r.action, CliAction::Run) << x11 << "|" << wl;
        EXPECT_TRUE(r.out.empty() && r.err.empty());
    }
}

TEST(Cli, WithoutADisplayItSaysSoInOneLineAndFails) {
    const CliResult r = run({}, "", "");
    EXPECT_EQ(r.action, CliAction::NoDisplay);
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.out.empty());
    ASSERT_FALSE(r.err.empty());
    // The first line break must also be the last character, which proves a single, terminated
    // line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
    EXPECT_NE(r.err.find("DISPLAY"), std::string::npos);
}

TEST(Cli, VersionAndHelpNeedNoDisplay) {
    for (const std::string flag : {"--version", "-V"}) {
        const CliResult r = run({flag}, "", "");
        EXPECT_EQ(r.action, CliAction::Version);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "vexaro 1.0.1 (20261218025943)\n");
    }
    for (const std::string flag : {"--help", "-h"}) {
        const CliResult r = run({flag}, "", "");
        EXPECT_EQ(r.action, CliAction::Help);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("--version"), std::string::npos);
        EXPECT_NE(r.out.find("127.0.0.1:48610"), std::string::npos);
    }
}

TEST(Cli, TheHelpNamesTheProfileFolderOfTheBuildsPort) {
    // 48610 keeps the plain folder name, while 48611 adds its number as a suffix.
    const std::pair<int, std::string> cases[] = {{48610, "Vexaro"}, {48611, "Vexaro-48611"}};
    for (const auto& [port, folder] : cases) {
        const CliResult r = parseCli({"--help"}, "", "", "1.0.1", "20261218025943", port);
        EXPECT_NE(
            r.out.find("$XDG_DATA_HOME/" + folder + " (mặc định ~/.local/share/" + folder + ")"),
            std::string::npos)
            << r.out;
    }
}

TEST(Cli, AnUnknownOptionFailsWithoutStarting) {
    const CliResult r = run({"--bogus"});
    EXPECT_EQ(r.action, CliAction::BadOption);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--bogus"), std::string::npos);
}

}  // namespace
}  // namespace vexaro
