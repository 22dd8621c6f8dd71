// Stands in for Edge under Wine: writes its command line to <profile>\args.txt, holds
// <profile>\lockfile open without delete sharing (as a browser holds its profile), and ends
// once the file <profile>\stop appears. Started without a profile (in the place of another
// program), it leaves <its own path>.ran and ends.
#include <windows.h>

#include <string>

int wmain() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::wstring profile;
    std::wstring all;
    for (int i = 1; i < argc; ++i) {
        const std::wstring a = argv[i];
        all += a + L"\n";
        const std::wstring key = L"--user-data-dir=";
        if (a.compare(0, key.size(), key) == 0) profile = a.substr(key.size());
    }
    if (profile.empty()) {
        wchar_t self[MAX_PATH];
        const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
        if (n > 0 && n < MAX_PATH) {
            CloseHandle(CreateFileW((std::wstring(self, n) + L".ran").c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        }
        return 2;
    }
    CreateDirectoryW(profile.c_str(), nullptr);
    HANDLE lock = CreateFileW((profile + L"\\lockfile").c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (lock == INVALID_HANDLE_VALUE) return 3;
    // UTF-8 record of the arguments, written after the lock is held.
    const int n = WideCharToMultiByte(CP_UTF8, 0, all.data(), static_cast<int>(all.size()), nullptr,
                                      0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, all.data(), static_cast<int>(all.size()), utf8.data(), n,
                        nullptr, nullptr);
    const std::wstring logPath = profile + L"\\args.txt";
    const std::wstring tmpPath = logPath + L".tmp";
    HANDLE log = CreateFileW(tmpPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(log, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
        CloseHandle(log);
        MoveFileExW(tmpPath.c_str(), logPath.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    const std::wstring stop = profile + L"\\stop";
    while (GetFileAttributesW(stop.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(100);
    CloseHandle(lock);
    return 0;
}
