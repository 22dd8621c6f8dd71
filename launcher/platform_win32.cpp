/*
 * Does the launcher's system work on Windows: environment lookups, file checks, starting programs,
 * the error box, time, process exit and socket options. Text is UTF-8 on the caller's side and
 * UTF-16 in the system calls, with wide and narrow converting at that border. To start a program,
 * its name is resolved, a command line and perhaps an environment block are built, and the process
 * handle passes to a Win32Child, which closes it. The methods keep nothing between calls.
 */
#include "platform_win32.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <winsock2.h>

#include <cwchar>
#include <cwctype>
#include <thread>

#include "winpath.h"

namespace vexaro {
namespace {

// The first call measures and the second fills. The length is passed explicitly, so no terminator
// is counted: "é" is two bytes and gives n = 1. Empty text returns early because the API treats a
// zero length as an error.
std::wstring wide(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

// Measures, then fills, as wide does. Two null arguments leave the default replacement for
// characters that cannot be converted.
std::string narrow(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
    return s;
}

// Owns a kernel handle.
class Handle {
  public:
    // Takes ownership: the caller must not close h afterwards.
    explicit Handle(HANDLE h = nullptr) : h_(h) {}
    ~Handle() {
        if (valid()) CloseHandle(h_);
    }
    // A copy would close the same handle twice.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    // Both values mean failure: CreateFileW reports it as INVALID_HANDLE_VALUE, other calls as
    // null.
    bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }

  private:
    HANDLE h_;
};

// Keeps the process handle open, so wait also works after the program has ended. Destroying the
// object closes the handle and leaves the program running.
class Win32Child : public Child {
  public:
    explicit Win32Child(HANDLE process) : process_(process) {}
    void wait() override { WaitForSingleObject(process_.get(), INFINITE); }

  private:
    Handle process_;
};

// A bare program name resolves to the system folder first, so that a file of that name in
// the launcher's own folder (a downloads folder, say) is never run in its place.
std::string systemProgram(const std::string& program) {
    if (program.find_first_of("\\/:") != std::string::npos) return program;
    wchar_t dir[MAX_PATH];
    const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    // 0 is a failure, and a value of MAX_PATH or more means the folder did not fit; in both cases
    // dir holds nothing usable.
    if (n == 0 || n >= MAX_PATH) return program;
    std::string name = program;
    // The size test keeps the pointer from starting before the text. "rundll32" becomes
    // "rundll32.exe", while "TOOL.EXE" stays as it is.
    if (name.size() < 4 || _stricmp(name.c_str() + name.size() - 4, ".exe") != 0) name += ".exe";
    const std::string full = winJoin({narrow(std::wstring(dir, n)), name});
    const DWORD attrs = GetFileAttributesW(wide(full).c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY)) return full;
    return program;
}

// This process's environment block with the "NAME=value" items of `env` set over it.
std::wstring environmentBlock(const std::vector<std::string>& env) {
    std::vector<std::wstring> set;
    for (const auto& e : env) set.push_back(wide(e));
    // The search for "=" starts at index 1, so "Path=x" gives "PATH=" and "=C:=C:\dir" gives
    // "=C:=".
    const auto nameOf = [](const std::wstring& v) {
        // Names are compared without letter case; "=C:" style entries keep their leading "=".
        std::wstring n = v.substr(0, v.find(L'=', 1) + 1);
        for (auto& c : n) c = static_cast<wchar_t>(towupper(c));
        return n;
    };
    std::wstring block;
    if (wchar_t* strings = GetEnvironmentStringsW()) {
        // The block is a run of terminated strings closed by an empty one; the + 1 steps over each
        // terminator.
        for (const wchar_t* e = strings; *e; e += wcslen(e) + 1) {
            const std::wstring v = e;
            bool replaced = false;
            // An inherited "Language=en" is dropped when set holds "LANGUAGE=vi", since both names
            // become "LANGUAGE=".
            for (const auto& x : set) replaced = replaced || nameOf(x) == nameOf(v);
            if (!replaced) block += v + L'\0';
        }
        FreeEnvironmentStringsW(strings);
    }
    for (const auto& x : set) block += x + L'\0';
    // This second terminator in a row marks the end of the block.
    block += L'\0';
    return block;
}

}  // namespace

std::string Win32Platform::env(const std::string& name) {
    const std::wstring wname = wide(name);
    // With no buffer the result counts the terminator; the second call's result does not. An unset
    // variable and an empty one both come back as "".
    const DWORD n = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
    if (n == 0) return "";
    std::wstring v(n, L'\0');
    const DWORD got = GetEnvironmentVariableW(wname.c_str(), v.data(), n);
    // got >= n means the value grew between the two calls, so v was not filled.
    if (got == 0 || got >= n) return "";
    v.resize(got);
    return narrow(v);
}

FileKind Win32Platform::status(const std::string& path) {
    // Opening the entry itself follows links to their target.
    Handle h(CreateFileW(wide(path).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // A missing entry and one that cannot be opened are not told apart. FILE_FLAG_BACKUP_SEMANTICS
    // above is what lets folders be opened at all.
    if (!h.valid()) return FileKind::Unreadable;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h.get(), &info)) return FileKind::Unreadable;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::File;
}

RemoveResult Win32Platform::remove(const std::string& path) {
    if (DeleteFileW(wide(path).c_str())) return RemoveResult::Removed;
    // Read at once, before another system call can replace the error code.
    const DWORD err = GetLastError();
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return RemoveResult::Missing;
    return RemoveResult::Failed;
}

std::unique_ptr<Child> Win32Platform::start(const std::string& program,
                                            const std::vector<std::string>& args, bool hidden,
                                            const std::vector<std::string>& env) {
    const std::string exe = systemProgram(program);
    // Kept in a mutable string because CreateProcessW may write into its command line.
    std::wstring line = wide(winCommandLine(exe, args));
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    if (hidden) {
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = SW_HIDE;
    }
    // With no items the child gets a null block and inherits this process's environment. Otherwise
    // block must stay alive until CreateProcessW returns.
    const std::wstring block = env.empty() ? std::wstring() : environmentBlock(env);
    PROCESS_INFORMATION pi{};
    // The program is taken from the start of line, as the first argument is null. FALSE keeps
    // inheritable handles out of the child.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        env.empty() ? nullptr : const_cast<wchar_t*>(block.data()), nullptr, &si,
                        &pi)) {
        return nullptr;
    }
    // Closing the thread handle does not stop the thread; the process handle goes on to
    // Win32Child.
    CloseHandle(pi.hThread);
    return std::make_unique<Win32Child>(pi.hProcess);
}

void Win32Platform::tell(const std::string& message) {
    // Blocks until the user closes the box.
    MessageBoxW(nullptr, wide(message).c_str(), L"Vexaro", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

void Win32Platform::pause(std::chrono::milliseconds d) {
    std::this_thread::sleep_for(d);
}

std::chrono::milliseconds Win32Platform::now() {
    // A steady clock has no fixed starting date, so the value serves for measuring intervals and
    // does not jump when the system time is changed.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void Win32Platform::exitNow(int status) {
    // Ends the process without running static destructors or DLL detach code. ExitProcess covers
    // the case where this call fails, since the method must not return.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    ExitProcess(static_cast<UINT>(status));
}

// Windows has no listener group that keeps other processes out: one exclusive listener.
void Win32Platform::listenerOptions(std::uintptr_t socket) {
    // Has to be set before the socket is bound to take effect.
    BOOL yes = TRUE;
    setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&yes), sizeof(yes));
}

// Windows does not promise that an accepted socket keeps its listener's options.
void Win32Platform::acceptedOptions(std::uintptr_t socket) {
    // Turns off Nagle's algorithm, so a small last piece of an answer does not wait for an
    // acknowledgement.
    BOOL yes = TRUE;
    setsockopt(static_cast<SOCKET>(socket), IPPROTO_TCP, TCP_NODELAY,
               reinterpret_cast<const char*>(&yes), sizeof(yes));
}

}  // namespace vexaro
