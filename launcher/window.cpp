/*
 * Shows the app in a browser window and keeps the process alive for as long as its pages may be
 * needed. windowStep and foreignStep hold the flow common to both systems, while a Desktop
 * supplies the profile folder, browser paths, switches, lock check and fallback program. The
 * profile folder ties these together: the browser is started on it, and its lock is then polled to
 * learn whether the window is still open. System access goes through Platform and ProcessProbe.
 */
#include "window.h"

#include <algorithm>

#include "winpath.h"

namespace vexaro {

std::string profileName(int port) {
    return port == kDefaultPort ? "Vexaro" : "Vexaro-" + std::to_string(port);
}

std::vector<std::string> appSwitches(const std::string& url, const std::string& profile) {
    // A user-data-dir of its own makes the browser run apart from the user's normal one, and puts
    // the lock that alive checks in a known folder.
    return {"--app=" + url,   "--user-data-dir=" + profile, "--window-size=1280,880",
            "--no-first-run", "--no-default-browser-check", "--lang=vi"};
}

std::string findBrowser(Platform& p, const std::vector<std::string>& candidates) {
    // List order is preference order; folders and unreadable entries are passed over.
    for (const auto& c : candidates) {
        if (p.status(c) == FileKind::File) return c;
    }
    return "";
}

void windowStep(Platform& p, Desktop& d, const std::string& url, bool serving) {
    const std::string profile = d.profileFolder();
    const std::string browser = findBrowser(p, d.candidates());
    if (!browser.empty()) {
        if (auto child = p.start(browser, d.browserArgs(url, profile), false, d.browserEnv())) {
            // The started process may end early after handing the address to a browser already
            // running on this profile, so its end does not prove that the window is closed.
            child->wait();
            // Without serving, no page depends on this process, so it need not outlive the child.
            if (!serving) return;
            // Gives the browser time to create its lock; an earlier check could find none and end
            // the server under an open window.
            p.pause(kFirstPause);
            while (d.alive(profile)) p.pause(kPollInterval);
            return;
        }
    }
    // Reached when no candidate exists or the one found did not start.
    const Command fb = d.fallback(url);
    p.start(fb.program, fb.args, true, {});
    // No lock tells when a page in the default browser is closed, so the server stays for a fixed
    // 8 * 3600 * 1000 = 28,800,000 ms.
    if (serving) p.pause(kFallbackHold);
}

void foreignStep(Platform& p, Desktop& d, const std::string& message) {
    // Comes first, so the message is given even when no browser is found.
    p.tell(message);
    const std::string page = d.messagePage(message);
    if (page.empty()) return;
    const std::string browser = findBrowser(p, d.candidates());
    // No default-browser fallback: it may be no browser that opens data: addresses.
    if (browser.empty()) return;
    // Nothing waits for this window: the step returns once the browser is started.
    p.start(browser, d.browserArgs(page, d.profileFolder()), false, d.browserEnv());
}

std::string messageDataUrl(const std::string& message) {
    // Built in two passes: the message is escaped for HTML, then the whole page is
    // percent-encoded. A "<" in the message thus becomes "&lt;" and then "%26lt%3B".
    std::string html =
        "<!doctype html><html lang=\"vi\"><meta charset=\"utf-8\"><title>Vexaro</title>"
        "<body style=\"font:17px/1.5 sans-serif;max-width:38em;margin:3em auto;padding:0 "
        "1em\"><h1 style=\"font-size:1.3em\">Vexaro không mở được</h1><p>";
    // Drops one final line break, which would otherwise add an empty paragraph.
    const size_t end =
        !message.empty() && message.back() == '\n' ? message.size() - 1 : message.size();
    for (const char c : message.substr(0, end)) {
        switch (c) {
            case '&':
                html += "&amp;";
                break;
            case '<':
                html += "&lt;";
                break;
            case '>':
                html += "&gt;";
                break;
            case '"':
                html += "&quot;";
                break;
            case '\'':
                html += "&#39;";
                break;
            case '\n':
                // "a\nb\n" ends up as two paragraphs, "a" and "b".
                html += "</p><p>";
                break;
            default:
                html += c;
        }
    }
    html += "</p>";
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "data:text/html;charset=utf-8,";
    for (const char ch : html) {
        // Bytes of Vietnamese letters are negative where char is signed and would give a negative
        // index into kHex.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        // Everything outside this set is encoded. A raw "#", as in "&#39;", would start a fragment
        // and cut the page off there.
        if (plain) {
            url += ch;
        } else {
            url += '%';
            // High half first: "ô" is the bytes C3 B4 and becomes "%C3%B4".
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

// --- Windows ---

std::string WindowsDesktop::profileFolder() {
    const std::string base = p_.env("LOCALAPPDATA");
    // Without the variable the bare name is used, relative to the working folder.
    return base.empty() ? profile_ : winJoin({base, profile_});
}

std::vector<std::string> WindowsDesktop::candidates() {
    std::vector<std::string> list;
    // The root outranks the browser: Chrome under the first root is listed before Edge under the
    // second.
    for (const char* var : {"ProgramFiles(x86)", "ProgramFiles", "LOCALAPPDATA"}) {
        const std::string v = p_.env(var);
        if (v.empty()) continue;
        list.push_back(winJoin({v, "Microsoft", "Edge", "Application", "msedge.exe"}));
        list.push_back(winJoin({v, "Google", "Chrome", "Application", "chrome.exe"}));
    }
    return list;
}

std::vector<std::string> WindowsDesktop::browserArgs(const std::string& url,
                                                     const std::string& profile) {
    return appSwitches(url, profile);
}

bool WindowsDesktop::alive(const std::string& profile) {
    // Removal is the test itself. A lock file held open by the browser cannot be deleted, which
    // gives Failed; a leftover one is deleted and, like a missing one, means the profile is free.
    return p_.remove(winJoin({profile, "lockfile"})) == RemoveResult::Failed;
}

Command WindowsDesktop::fallback(const std::string& url) {
    // The bare program name is looked up in the system folder by Win32Platform::start.
    return {"rundll32", {"url.dll,FileProtocolHandler", url}};
}

// --- Linux ---

namespace {

std::string posixJoin(const std::string& a, const std::string& b) {
    // "/a" and "/a/" both give "/a/b" for "b".
    if (a.empty()) return b;
    return a.back() == '/' ? a + b : a + "/" + b;
}

}  // namespace

std::string LinuxDesktop::profileFolder() {
    const std::string xdg = p_.env("XDG_DATA_HOME");
    if (!xdg.empty()) return posixJoin(xdg, profile_);
    const std::string home = p_.env("HOME");
    if (!home.empty()) return posixJoin(home, ".local/share/" + profile_);
    return profile_;
}

std::vector<std::string> LinuxDesktop::candidates() {
    std::vector<std::string> dirs;
    const std::string path = p_.env("PATH");
    size_t i = 0;
    while (i <= path.size()) {
        // The last entry has no colon, so npos is cut down to the text's length. Empty entries are
        // skipped: "/a::/b" gives "/a" and "/b".
        const size_t j = std::min(path.find(':', i), path.size());
        if (j > i) dirs.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    std::vector<std::string> list;
    // Names form the outer loop, so Edge in the last folder of PATH is still listed before Chrome
    // in the first.
    for (const char* name : {"microsoft-edge", "google-chrome", "chromium", "chromium-browser"}) {
        for (const auto& d : dirs) list.push_back(posixJoin(d, name));
    }
    return list;
}

std::vector<std::string> LinuxDesktop::browserArgs(const std::string& url,
                                                   const std::string& profile) {
    auto args = appSwitches(url, profile);
    // Chromium refuses to run as root with its sandbox on.
    if (probe_.isRoot()) args.push_back("--no-sandbox");
    return args;
}

bool LinuxDesktop::alive(const std::string& profile) {
    // Chromium's lock is a symbolic link whose target is "<hostname>-<pid>".
    const std::string lock = posixJoin(profile, "SingletonLock");
    const std::string target = probe_.readLink(lock);
    // The last dash is used because a host name may contain dashes: "my-host-4321" gives 4321.
    const size_t dash = target.rfind('-');
    if (dash != std::string::npos && dash + 1 < target.size()) {
        long pid = 0;
        bool digits = true;
        for (size_t k = dash + 1; k < target.size() && digits; ++k) {
            const char c = target[k];
            // A value that has reached 100,000,000 takes no further digit, so an accepted pid is
            // at most 999,999,999.
            digits = c >= '0' && c <= '9' && pid < 100000000;
            pid = pid * 10 + (c - '0');
        }
        if (digits && pid > 0 && probe_.processAlive(pid)) return true;
    }
    // Reached when the link names no running process. A stale lock is removed here, which ends the
    // wait in windowStep; one that cannot be removed counts as in use.
    return p_.remove(lock) == RemoveResult::Failed;
}

Command LinuxDesktop::fallback(const std::string& url) {
    return {"xdg-open", {url}};
}

std::string LinuxDesktop::messagePage(const std::string& message) {
    return messageDataUrl(message);
}

}  // namespace vexaro
