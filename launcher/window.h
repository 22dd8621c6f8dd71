// The window step: opens the app window and holds the process while its profile is in use.
#pragma once

#include <string>
#include <vector>

#include "platform.h"

namespace vexaro {

constexpr std::chrono::milliseconds kFirstPause{3000};
constexpr std::chrono::milliseconds kPollInterval{5000};
constexpr std::chrono::milliseconds kFallbackHold{8LL * 3600 * 1000};

// The port of the released builds. Their profile folder is named "Vexaro", where every
// learner's progress lives; a build for another port has a folder of its own, "Vexaro-<port>",
// so that its window never opens inside the other build's browser, whose lifetime it would
// then share.
constexpr int kDefaultPort = 48610;
std::string profileName(int port);

struct Command {
    std::string program;
    std::vector<std::string> args;
};

// The per-system rules of the window step: where the profile lives, which browsers to try,
// how the profile's lock is read, and which program opens the default browser.
class Desktop {
  public:
    virtual ~Desktop() = default;
    virtual std::string profileFolder() = 0;
    virtual std::vector<std::string> candidates() = 0;
    virtual std::vector<std::string> browserArgs(const std::string& url,
                                                 const std::string& profile) = 0;
    // Variables set for the browser ("NAME=value"), where the switches cannot say it.
    virtual std::vector<std::string> browserEnv() = 0;
    // Whether a browser still uses the profile.
    virtual bool alive(const std::string& profile) = 0;
    virtual Command fallback(const std::string& url) = 0;
    // An address of a local page that shows `message` in the app window, or the empty text
    // where Platform::tell already shows it in a window.
    virtual std::string messagePage(const std::string& message) = 0;
};

// The switches every app window gets: the five of the app window and the UI language.
std::vector<std::string> appSwitches(const std::string& url, const std::string& profile);

// Windows: %LOCALAPPDATA%\<profileName>, Edge then Chrome under three program roots, "lockfile".
class WindowsDesktop : public Desktop {
  public:
    explicit WindowsDesktop(Platform& p, int port = kDefaultPort)
        : p_(p), profile_(profileName(port)) {}
    std::string profileFolder() override;
    std::vector<std::string> candidates() override;
    std::vector<std::string> browserArgs(const std::string& url,
                                         const std::string& profile) override;
    std::vector<std::string> browserEnv() override { return {}; }
    bool alive(const std::string& profile) override;
    Command fallback(const std::string& url) override;
    std::string messagePage(const std::string&) override { return ""; }

  private:
    Platform& p_;
    std::string profile_;  // the profile folder's name
};

// Linux: $XDG_DATA_HOME/<profileName> (or ~/.local/share/...), microsoft-edge, google-chrome,
// chromium, chromium-browser on PATH, Chromium's SingletonLock link, xdg-open; Chromium on
// Linux takes its UI language from LANGUAGE alone, and messages go to a data: page.
class LinuxDesktop : public Desktop {
  public:
    LinuxDesktop(Platform& p, ProcessProbe& probe, int port = kDefaultPort)
        : p_(p), probe_(probe), profile_(profileName(port)) {}
    std::string profileFolder() override;
    std::vector<std::string> candidates() override;
    std::vector<std::string> browserArgs(const std::string& url,
                                         const std::string& profile) override;
    std::vector<std::string> browserEnv() override { return {"LANGUAGE=vi"}; }
    bool alive(const std::string& profile) override;
    Command fallback(const std::string& url) override;
    std::string messagePage(const std::string& message) override;

  private:
    Platform& p_;
    ProcessProbe& probe_;
    std::string profile_;
};

// The first candidate whose status can be read and that is not a folder; empty when none.
std::string findBrowser(Platform& p, const std::vector<std::string>& candidates);

// Returns when the process should end.
void windowStep(Platform& p, Desktop& d, const std::string& url, bool serving);

// A foreign program holds the port: tells the user, and shows the message in an app window
// where the desktop has a page for it. Never opens a window on the port.
void foreignStep(Platform& p, Desktop& d, const std::string& message);

// A data: address of a small Vietnamese page with `message`, one paragraph per line.
std::string messageDataUrl(const std::string& message);

}  // namespace vexaro
