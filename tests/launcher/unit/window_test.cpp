/*
 * Drives the browser-window logic through FakePlatform, which records starts, waits, pauses and
 * removals in one log and keeps a simulated clock. A desktop object supplies the candidate paths,
 * profile folder, browser arguments and in-use check. windowStep() starts the browser, waits and
 * then polls the lock, or falls back to the system's URL opener; foreignStep() delivers a message
 * instead. Tests fill in variables, files and scripted results first, then run a step and compare
 * the log, the starts and the elapsed time.
 */
#include "window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fakes.h"
#include "winpath.h"

namespace vexaro {
namespace {

using testing::FakePlatform;

const std::string kUrl = "http://127.0.0.1:48610/?v=20261218025943";
const std::string kX86 = "C:\\Program Files (x86)";
const std::string kPf = "C:\\Program Files";
const std::string kLocal = "C:\\Users\\An\\AppData\\Local";
const std::string kEdgeX86 = kX86 + "\\Microsoft\\Edge\\Application\\msedge.exe";
const std::string kChromeX86 = kX86 + "\\Google\\Chrome\\Application\\chrome.exe";
const std::string kEdgePf = kPf + "\\Microsoft\\Edge\\Application\\msedge.exe";
const std::string kChromeLocal = kLocal + "\\Google\\Chrome\\Application\\chrome.exe";
const std::string kLock = kLocal + "\\Vexaro\\lockfile";

// No browser file exists here yet, so a test that wants one found has to add it to p.files. The
// fake is returned by value, which lets each test change its own.
FakePlatform windowsBox() {
    FakePlatform p;
    p.vars = {{"ProgramFiles(x86)", kX86}, {"ProgramFiles", kPf}, {"LOCALAPPDATA", kLocal}};
    return p;
}

TEST(WindowsCandidates, AllThreeRootsEdgeBeforeChromeInEach) {
    FakePlatform p = windowsBox();
    WindowsDesktop d(p);
    EXPECT_EQ(d.candidates(),
              (std::vector<std::string>{
                  kEdgeX86, kChromeX86, kEdgePf, kPf + "\\Google\\Chrome\\Application\\chrome.exe",
                  kLocal + "\\Microsoft\\Edge\\Application\\msedge.exe", kChromeLocal}));
}

TEST(WindowsCandidates, OnlyLocalAppDataGivesTwoAndFindsPerUserChrome) {
    FakePlatform p;
    p.vars = {{"LOCALAPPDATA", kLocal}};
    p.files[kChromeLocal] = FileKind::File;
    WindowsDesktop d(p);
    EXPECT_EQ(d.candidates().size(), 2u);
    EXPECT_EQ(findBrowser(p, d.candidates()), kChromeLocal);
    EXPECT_EQ(d.profileFolder(), kLocal + "\\Vexaro");
}

// A variable set to an empty string counts as unset and adds no candidates. An empty candidate
// list gives an empty path from findBrowser(), not an error.
TEST(WindowsCandidates, NoVariablesNoCandidatesAndARelativeProfile) {
    FakePlatform p;
    p.vars = {{"ProgramFiles", ""}};
    WindowsDesktop d(p);
    EXPECT_TRUE(d.candidates().empty());
    EXPECT_EQ(d.profileFolder(), "Vexaro");
    EXPECT_EQ(findBrowser(p, d.candidates()), "");
}

TEST(WindowsCandidates, WithoutLocalAppDataNoPerUserPathsAndARelativeProfile) {
    FakePlatform p = windowsBox();
    p.vars.erase("LOCALAPPDATA");
    p.files[kEdgePf] = FileKind::File;
    WindowsDesktop d(p);
    EXPECT_EQ(d.candidates(),
              (std::vector<std::string>{kEdgeX86, kChromeX86, kEdgePf,
                                        kPf + "\\Google\\Chrome\\Application\\chrome.exe"}));
    windowStep(p, d, kUrl, true);
    ASSERT_EQ(p.starts.size(), 1u);
    EXPECT_EQ(p.starts[0].program, kEdgePf);
    EXPECT_EQ(p.starts[0].args[1], "--user-data-dir=Vexaro");
    EXPECT_EQ(p.log.back(), "remove Vexaro\\lockfile");
}

// Candidate order decides, not the brand: Chrome under the x86 root beats Edge under ProgramFiles.
// A path must be FileKind::File to be taken, so a folder or an unreadable entry passes the search
// on to the next one.
TEST(FindBrowser, StatusRules) {
    const struct {
        const char* name;
        std::map<std::string, FileKind> files;
        std::string want;
    } cases[] = {
        {"edge and chrome under x86: edge",
         {{kEdgeX86, FileKind::File}, {kChromeX86, FileKind::File}},
         kEdgeX86},
        {"chrome under x86 beats edge under ProgramFiles",
         {{kChromeX86, FileKind::File}, {kEdgePf, FileKind::File}},
         kChromeX86},
        {"a folder named msedge.exe is skipped",
         {{kEdgeX86, FileKind::Folder}, {kChromeX86, FileKind::File}},
         kChromeX86},
        {"unreadable status moves on",
         {{kEdgeX86, FileKind::Unreadable}, {kChromeLocal, FileKind::File}},
         kChromeLocal},
        {"nothing installed", {}, ""},
    };
    for (const auto& c : cases) {
        FakePlatform p = windowsBox();
        p.files = c.files;
        WindowsDesktop d(p);
        EXPECT_EQ(findBrowser(p, d.candidates()), c.want) << c.name;
    }
}

// The check works by trying to delete the lock file, so it also clears a stale one. Windows won't
// delete a file that a process holds open without delete sharing, hence Failed is read as in use.
TEST(WindowsAlive, DeletingTheLockFileDecides) {
    const struct {
        RemoveResult r;
        bool alive;
    } cases[] = {{RemoveResult::Removed, false},
                 {RemoveResult::Missing, false},
                 {RemoveResult::Failed, true}};
    for (const auto& c : cases) {
        FakePlatform p = windowsBox();
        p.removeDefault = c.r;
        WindowsDesktop d(p);
        EXPECT_EQ(d.alive(kLocal + "\\Vexaro"), c.alive);
        EXPECT_EQ(p.log, (std::vector<std::string>{"remove " + kLock}));
    }
}

struct StepCase {
    const char* name;
    bool serving;
    // One result per lock check, taken in order; the checks end at the first entry that is not
    // Failed.
    std::vector<RemoveResult> removes;
    std::vector<std::string> wantLog;
    long long wantMs;
};

// Simulated time adds up as 60000 ms of browser run, 3000 ms before the first check and 5000 ms
// after each check that fails to delete the lock. "Held twice" gives 60000 + 3000 + 2 * 5000 =
// 73000. With serving false the step ends at 60000 and leaves the lock alone.
TEST(WindowStep, BrowserStates) {
    const std::string start = "start " + kEdgeX86, wait = "wait " + kEdgeX86;
    const std::string rm = "remove " + kLock;
    const StepCase cases[] = {
        {"closed by the user, or a lock left by a crash: cleared, ends 3 s after the browser",
         true,
         {RemoveResult::Removed},
         {start, wait, "pause 3000", rm},
         60000 + 3000},
        {"lock file absent at the first check",
         true,
         {RemoveResult::Missing},
         {start, wait, "pause 3000", rm},
         63000},
        {"held twice, then released",
         true,
         {RemoveResult::Failed, RemoveResult::Failed, RemoveResult::Removed},
         {start, wait, "pause 3000", rm, "pause 5000", rm, "pause 5000", rm},
         73000},
        {"deletion refused for another reason counts as in use",
         true,
         {RemoveResult::Failed, RemoveResult::Missing},
         {start, wait, "pause 3000", rm, "pause 5000", rm},
         68000},
        {"guest: returns when its browser process ends, never checks",
         false,
         {},
         {start, wait},
         60000},
    };
    for (const auto& c : cases) {
        FakePlatform p = windowsBox();
        p.files[kEdgeX86] = FileKind::File;
        p.runMs[kEdgeX86] = 60000;
        p.removeScript = c.removes;
        WindowsDesktop d(p);
        windowStep(p, d, kUrl, c.serving);
        EXPECT_EQ(p.log, c.wantLog) << c.name;
        EXPECT_EQ(p.nowMs, c.wantMs) << c.name;
    }
}

TEST(WindowStep, BrowserCommandLine) {
    FakePlatform p = windowsBox();
    p.files[kEdgeX86] = FileKind::File;
    WindowsDesktop d(p);
    windowStep(p, d, kUrl, false);
    ASSERT_EQ(p.starts.size(), 1u);
    EXPECT_EQ(p.starts[0].program, kEdgeX86);
    EXPECT_FALSE(p.starts[0].hidden);
    // The order matters here, since other tests read the address at index 0, the profile folder at
    // 1 and the language at 5.
    EXPECT_EQ(p.starts[0].args,
              (std::vector<std::string>{"--app=" + kUrl, "--user-data-dir=" + kLocal + "\\Vexaro",
                                        "--window-size=1280,880", "--no-first-run",
                                        "--no-default-browser-check", "--lang=vi"}));
    EXPECT_TRUE(p.starts[0].env.empty());
}

// The hold is 8 * 3600 * 1000 = 28800000 ms and depends on serving alone: it applies even if the
// fallback can't start, while a guest returns at once. A failed start is still recorded, so a
// browser that won't start plus the fallback makes two entries.
TEST(WindowStep, Fallback) {
    const long long hold = 8LL * 3600 * 1000;
    const struct {
        const char* name;
        bool browser, browserStarts, fallbackStarts, serving;
        long long wantMs;
        size_t wantStarts;
    } cases[] = {
        {"no browser, serving: 8 hours", false, false, true, true, hold, 1},
        {"no browser, guest: at once", false, false, true, false, 0, 1},
        {"browser fails to start: fallback", true, false, true, true, hold, 2},
        {"fallback fails too: still holds", false, false, false, true, hold, 1},
    };
    for (const auto& c : cases) {
        FakePlatform p = windowsBox();
        if (c.browser) p.files[kEdgeX86] = FileKind::File;
        // In the rows without a browser this has no effect, because a missing file is not tried.
        if (!c.browserStarts) p.unstartable.insert(kEdgeX86);
        if (!c.fallbackStarts) p.unstartable.insert("rundll32");
        WindowsDesktop d(p);
        windowStep(p, d, kUrl, c.serving);
        ASSERT_EQ(p.starts.size(), c.wantStarts) << c.name;
        const auto& fb = p.starts.back();
        EXPECT_EQ(fb.program, "rundll32") << c.name;
        EXPECT_EQ(fb.args, (std::vector<std::string>{"url.dll,FileProtocolHandler", kUrl}));
        EXPECT_TRUE(fb.hidden) << c.name;
        EXPECT_EQ(p.nowMs, c.wantMs) << c.name;
        EXPECT_EQ(p.pauses.size(), c.serving ? 1u : 0u) << c.name;
        // rfind() with position 0 can match only at the start, so this says that no entry begins
        // with "remove": without an app window there is no lock to watch.
        for (const auto& e : p.log) EXPECT_NE(e.rfind("remove", 0), 0u) << c.name;
    }
}

TEST(LinuxDesktop, ProfileFolder) {
    const struct {
        std::map<std::string, std::string> vars;
        std::string want;
    } cases[] = {
        {{{"XDG_DATA_HOME", "/home/an/.data"}, {"HOME", "/home/an"}}, "/home/an/.data/Vexaro"},
        {{{"HOME", "/home/an"}}, "/home/an/.local/share/Vexaro"},
        {{}, "Vexaro"},
    };
    for (const auto& c : cases) {
        FakePlatform p;
        p.vars = c.vars;
        // The fake is passed twice because it fills both constructor parameters.
        LinuxDesktop d(p, p);
        EXPECT_EQ(d.profileFolder(), c.want);
    }
}

TEST(ProfileFolder, TheDefaultPortKeepsItsFolderAnotherPortHasItsOwn) {
    const struct {
        int port;
        std::map<std::string, std::string> vars;
        std::string windows, linux;
    } cases[] = {
        {48610,
         {{"LOCALAPPDATA", kLocal}, {"HOME", "/h"}},
         kLocal + "\\Vexaro",
         "/h/.local/share/Vexaro"},
        {48611,
         {{"LOCALAPPDATA", kLocal}, {"HOME", "/h"}},
         kLocal + "\\Vexaro-48611",
         "/h/.local/share/Vexaro-48611"},
        {21630, {{"XDG_DATA_HOME", "/d"}}, "Vexaro-21630", "/d/Vexaro-21630"},
        {48610, {}, "Vexaro", "Vexaro"},
        {80, {}, "Vexaro-80", "Vexaro-80"},
    };
    for (const auto& c : cases) {
        FakePlatform p;
        p.vars = c.vars;
        // These are added after vars is replaced, or the assignment would wipe them. One fake
        // holds both a Windows and a Linux browser, so starts[0] belongs to the Windows desktop
        // and starts[1] to the Linux one. kUrl keeps port 48610 in each row: the folder follows
        // the constructor's port, not the address.
        p.vars["PATH"] = "/usr/bin";
        p.files["/usr/bin/chromium"] = FileKind::File;
        p.files[kEdgePf] = FileKind::File;
        p.vars["ProgramFiles"] = kPf;
        WindowsDesktop w(p, c.port);
        LinuxDesktop l(p, p, c.port);
        EXPECT_EQ(w.profileFolder(), c.windows) << c.port;
        EXPECT_EQ(l.profileFolder(), c.linux) << c.port;
        // The browser gets that folder, and the lifetime watch reads its lock.
        windowStep(p, w, kUrl, true);
        windowStep(p, l, kUrl, true);
        ASSERT_EQ(p.starts.size(), 2u);
        EXPECT_EQ(p.starts[0].args[1], "--user-data-dir=" + c.windows);
        EXPECT_EQ(p.starts[1].args[1], "--user-data-dir=" + c.linux);
        EXPECT_NE(
            std::find(p.log.begin(), p.log.end(), "remove " + winJoin({c.windows, "lockfile"})),
            p.log.end());
        EXPECT_NE(std::find(p.log.begin(), p.log.end(), "remove " + c.linux + "/SingletonLock"),
                  p.log.end());
    }
}

TEST(LinuxDesktop, CandidatesByNameThenPathOrder) {
    FakePlatform p;
    p.vars = {{"PATH", "/opt/bin::/usr/bin"}};
    LinuxDesktop d(p, p);
    // The browser name is the outer loop and the PATH folder the inner one, so Edge in the last
    // folder still comes before Chrome in the first. The empty entry between the two colons is
    // dropped, and candidates are listed whether or not the file exists.
    EXPECT_EQ(d.candidates(),
              (std::vector<std::string>{"/opt/bin/microsoft-edge", "/usr/bin/microsoft-edge",
                                        "/opt/bin/google-chrome", "/usr/bin/google-chrome",
                                        "/opt/bin/chromium", "/usr/bin/chromium",
                                        "/opt/bin/chromium-browser", "/usr/bin/chromium-browser"}));
}

TEST(LinuxDesktop, NoSandboxOnlyAsRoot) {
    for (bool root : {false, true}) {
        FakePlatform p;
        p.root = root;
        LinuxDesktop d(p, p);
        const auto args = d.browserArgs(kUrl, "/p/Vexaro");
        // Chromium refuses to run as root with its sandbox on. The extra flag goes last, so the
        // indexes of the other arguments stay the same.
        EXPECT_EQ(args.size(), root ? 7u : 6u);
        EXPECT_EQ(args[5], "--lang=vi");
        EXPECT_EQ(args[1], "--user-data-dir=/p/Vexaro");
        if (root) {
            EXPECT_EQ(args.back(), "--no-sandbox");
        }
    }
}

// The lock is a symbolic link whose target is host-pid; the pid follows the last dash, so
// my-build-host-4242 gives 4242. A live pid means in use, and the link is left alone. Otherwise
// removal is tried, and a link that can't be removed counts as in use. "vm-abc" holds no pid, so
// it doesn't matter that 4242 is alive.
TEST(LinuxDesktop, SingletonLockNamesALiveProcess) {
    const std::string lock = "/p/Vexaro/SingletonLock";
    const struct {
        const char* name;
        std::string target;
        bool pidAlive;
        RemoveResult remove;
        bool want;
        bool removes;
    } cases[] = {
        {"live browser", "vm-4242", true, RemoveResult::Failed, true, false},
        {"host name with dashes", "my-build-host-4242", true, RemoveResult::Failed, true, false},
        {"left behind by a crash: cleared", "vm-4242", false, RemoveResult::Removed, false, true},
        {"no lock", "", false, RemoveResult::Missing, false, true},
        {"not a pid", "vm-abc", true, RemoveResult::Removed, false, true},
        {"stale lock that cannot be removed", "vm-4242", false, RemoveResult::Failed, true, true},
    };
    for (const auto& c : cases) {
        FakePlatform p;
        if (!c.target.empty()) p.links[lock] = c.target;
        if (c.pidAlive) p.livePids.insert(4242);
        p.removeDefault = c.remove;
        LinuxDesktop d(p, p);
        EXPECT_EQ(d.alive("/p/Vexaro"), c.want) << c.name;
        EXPECT_EQ(p.log.size(), c.removes ? 1u : 0u) << c.name;
    }
}

TEST(LinuxDesktop, FallbackIsXdgOpenInTheUsersLanguage) {
    FakePlatform p;
    p.vars = {{"PATH", "/usr/bin"}, {"HOME", "/h"}};
    LinuxDesktop d(p, p);
    // PATH names a folder but no browser file is in it, so the step goes to the fallback and then
    // holds for 8 hours.
    windowStep(p, d, kUrl, true);
    ASSERT_EQ(p.starts.size(), 1u);
    EXPECT_EQ(p.starts[0].program, "xdg-open");
    EXPECT_EQ(p.starts[0].args, std::vector<std::string>{kUrl});
    // The default browser is the user's own: its language is left alone.
    EXPECT_TRUE(p.starts[0].env.empty());
    EXPECT_EQ(p.nowMs, 8LL * 3600 * 1000);
}

TEST(LinuxDesktop, TheAppWindowGetsTheVietnameseUi) {
    FakePlatform p;
    p.vars = {{"PATH", "/usr/bin"}, {"HOME", "/h"}};
    p.files["/usr/bin/chromium"] = FileKind::File;
    LinuxDesktop d(p, p);
    windowStep(p, d, kUrl, false);
    ASSERT_EQ(p.starts.size(), 1u);
    // Chromium on Linux takes its interface language from the environment, so --lang alone would
    // not be enough.
    EXPECT_EQ(p.starts[0].env, std::vector<std::string>{"LANGUAGE=vi"});
    EXPECT_EQ(p.starts[0].args[5], "--lang=vi");
}

// Percent-decodes a data: address's payload.
std::string decodeData(const std::string& url) {
    const std::string head = "data:text/html;charset=utf-8,";
    // ASSERT can't be used here: it returns without a value, and this function returns a string.
    EXPECT_EQ(url.compare(0, head.size(), head), 0);
    std::string out;
    for (size_t i = head.size(); i < url.size(); ++i) {
        if (url[i] == '%') {
            // The two hex digits after the percent sign make one byte: %3C is 60, the < character.
            // The bytes of a UTF-8 letter are decoded one at a time and join up again in out.
            out += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += url[i];
        }
    }
    return out;
}

TEST(ForeignStep, LinuxTellsOnStandardErrorAndInAnAppWindowOfItsOwn) {
    FakePlatform p;
    p.vars = {{"PATH", "/usr/bin"}, {"HOME", "/h"}};
    p.files["/usr/bin/chromium"] = FileKind::File;
    LinuxDesktop d(p, p);
    // Markup characters, a line break and non-ASCII letters in one message exercise HTML escaping,
    // the split into paragraphs and percent-encoding together.
    const std::string message = "cổng 48610 <b>& \"x\"</b>\nHãy tắt nó.\n";
    foreignStep(p, d, message);
    EXPECT_EQ(p.told, std::vector<std::string>{message});
    ASSERT_EQ(p.starts.size(), 1u);
    EXPECT_EQ(p.starts[0].program, "/usr/bin/chromium");
    const std::string app = p.starts[0].args[0];
    ASSERT_EQ(app.rfind("--app=data:", 0), 0u) << app;
    EXPECT_EQ(app.find("127.0.0.1"), std::string::npos) << "the page is local: " << app;
    // Left unencoded, a # would start a fragment and cut the page off there.
    EXPECT_EQ(app.find_first_of(" #\"<>"), std::string::npos) << app;
    // 6 is the length of "--app=", which leaves just the data: address.
    const std::string html = decodeData(app.substr(6));
    EXPECT_NE(html.find("<html lang=\"vi\">"), std::string::npos);
    EXPECT_NE(
        html.find("<p>cổng 48610 &lt;b&gt;&amp; &quot;x&quot;&lt;/b&gt;</p><p>Hãy tắt nó.</p>"),
        std::string::npos)
        << html;
    EXPECT_EQ(p.starts[0].args[1], "--user-data-dir=/h/.local/share/Vexaro");
    EXPECT_EQ(p.starts[0].env, std::vector<std::string>{"LANGUAGE=vi"});
    for (const auto& e : p.log) EXPECT_NE(e.rfind("wait", 0), 0u) << "nothing to wait for";
}

TEST(ForeignStep, OnlyTheMessageWhereNoAppWindowCanShowIt) {
    {
        // Windows: the message box is the window; no browser starts.
        FakePlatform p = windowsBox();
        p.files[kEdgeX86] = FileKind::File;
        WindowsDesktop d(p);
        foreignStep(p, d, "m");
        // Exact equality shows that the installed Edge is not started.
        EXPECT_EQ(p.log, std::vector<std::string>{"tell"});
    }
    {
        // Linux without Chromium: no default browser for a data: page.
        FakePlatform p;
        p.vars = {{"PATH", "/usr/bin"}, {"HOME", "/h"}};
        LinuxDesktop d(p, p);
        foreignStep(p, d, "m");
        // The same lack of a browser makes windowStep() use xdg-open, but here the message is all
        // there is.
        EXPECT_EQ(p.log, std::vector<std::string>{"tell"});
    }
}

}  // namespace
}  // namespace vexaro
