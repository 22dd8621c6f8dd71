#include "platform_posix.h"

#include <fcntl.h>
#include <link.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace vexaro {
namespace {

class PosixChild : public Child {
  public:
    explicit PosixChild(pid_t pid) : pid_(pid) {}
    ~PosixChild() override {
        // Reap it later so that it leaves no zombie behind.
        if (!waited_) std::thread([pid = pid_] { waitpid(pid, nullptr, 0); }).detach();
    }
    void wait() override {
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        waited_ = true;
    }

  private:
    pid_t pid_;
    bool waited_ = false;
};

// posix_spawn's attribute and file-action objects, released on every path.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

void PosixPlatform::ignoreBrokenPipes() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

std::string PosixPlatform::env(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? v : "";
}

FileKind PosixPlatform::status(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FileKind::Unreadable;
    return S_ISDIR(st.st_mode) ? FileKind::Folder : FileKind::File;
}

RemoveResult PosixPlatform::remove(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return RemoveResult::Removed;
    return errno == ENOENT ? RemoveResult::Missing : RemoveResult::Failed;
}

std::unique_ptr<Child> PosixPlatform::start(const std::string& program,
                                            const std::vector<std::string>& args, bool,
                                            const std::vector<std::string>& env) {
    SpawnSetup setup;
    for (int fd = 0; fd <= 2; ++fd) {
        posix_spawn_file_actions_addopen(&setup.actions, fd, "/dev/null",
                                         fd == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    // Nothing else goes to the child: the listener and open connections stay with the server.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
    // An ignored signal stays ignored across exec: the child gets the default for a broken
    // pipe, not the server's.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> store;
    store.reserve(args.size() + 1);
    store.push_back(program);
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : store) argv.push_back(s.data());
    argv.push_back(nullptr);
    // The inherited variables without those that `env` sets, then `env`.
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        const std::string name = v.substr(0, v.find('=') + 1);
        const bool replaced = std::any_of(env.begin(), env.end(), [&](const std::string& x) {
            return x.compare(0, name.size(), name) == 0;
        });
        if (!replaced) vars.push_back(v);
    }
    vars.insert(vars.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(),
                     envp.data()) != 0) {
        return nullptr;
    }
    return std::make_unique<PosixChild>(pid);
}

void PosixPlatform::tell(const std::string& message) {
    std::fputs(("vexaro: " + message).c_str(), stderr);
    std::fflush(stderr);
}

void PosixPlatform::pause(std::chrono::milliseconds d) {
    std::this_thread::sleep_for(d);
}

std::chrono::milliseconds PosixPlatform::now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void PosixPlatform::exitNow(int status) {
    ::_exit(status);
}

std::string PosixPlatform::readLink(const std::string& path) {
    char buf[4096];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof(buf));
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}

bool PosixPlatform::processAlive(long pid) {
    if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
    return errno == EPERM;
}

bool PosixPlatform::isRoot() {
    return ::geteuid() == 0;
}

}  // namespace vexaro

namespace vexaro {

size_t PosixPlatform::descriptorLimit(size_t want) {
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0) return 256;
    const rlim_t w = want;
    if (rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < w) {
        rlimit raised = rl;
        raised.rlim_cur = rl.rlim_max == RLIM_INFINITY ? w : std::min<rlim_t>(w, rl.rlim_max);
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) rl = raised;
    }
    if (rl.rlim_cur == RLIM_INFINITY || rl.rlim_cur >= w) return want;
    return static_cast<size_t>(rl.rlim_cur);
}

void PosixPlatform::listenerOptions(std::uintptr_t socket) {
    const int fd = static_cast<int>(socket);
    const int yes = 1;
    // Reusing the address lets a new instance bind while old connections linger in TIME_WAIT;
    // it does not let two live listeners share the port.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    // Accepted sockets take these from the listener: no delay for the last segment of an
    // answer, and room for a whole answer of most files in one send on a new connection.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    const int sendBuffer = kSendBuffer;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof(sendBuffer));
}

std::intptr_t PosixPlatform::shareListener(std::uintptr_t socket) {
    return fcntl(static_cast<int>(socket), F_DUPFD_CLOEXEC, 0);
}

void PosixPlatform::acceptedOptions(std::uintptr_t) {}

// The executable's loaded read-only segments: their bytes in memory are its file's bytes.
void PosixPlatform::mapImage() {
    image_ = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (image_ < 0) return;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& segments = *static_cast<std::vector<Segment>*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto& ph = info->dlpi_phdr[i];
                // Only read-only segments: a writable one may differ from the file.
                if (ph.p_type != PT_LOAD || ph.p_filesz == 0 || (ph.p_flags & PF_W)) continue;
                segments.push_back({reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr),
                                    static_cast<size_t>(ph.p_filesz),
                                    static_cast<std::uint64_t>(ph.p_offset)});
            }
            return 1;  // the first object is the executable itself
        },
        &segments_);
}

FileSpan PosixPlatform::fileOf(const void* bytes, size_t size) {
    const char* p = static_cast<const char*>(bytes);
    const auto within = [&](const char* begin, size_t n) {
        return p >= begin && size <= n && static_cast<size_t>(p - begin) <= n - size;
    };
    if (memoryFd_ >= 0 && within(memory_, memorySize_)) {
        return {memoryFd_, static_cast<std::uint64_t>(p - memory_)};
    }
    std::call_once(imageOnce_, [this] { mapImage(); });
    if (image_ < 0) return {};
    for (const Segment& s : segments_) {
        if (within(s.begin, s.size)) return {image_, s.offset + static_cast<size_t>(p - s.begin)};
    }
    return {};
}

namespace {

// A file without a name that only this process holds, for a block of memory that is also a
// file: on a disk's file system where one allows it, since file systems such as ext4 cache a
// file written in one piece in large pages, which sendfile walks faster than a memfd's single
// pages; else a memfd.
int unnamedFile() {
    const char* tmp = std::getenv("TMPDIR");
    for (const char* dir : {tmp, "/var/tmp", "/tmp"}) {
        if (!dir || !*dir) continue;
        const int fd = ::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
    }
    return memfd_create("vexaro-assets", MFD_CLOEXEC);
}

}  // namespace

const char* PosixPlatform::fileBackedMemory(size_t size) {
    if (memoryFd_ >= 0 || size == 0) return nullptr;
    const int fd = unnamedFile();
    if (fd < 0) return nullptr;
    void* p = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0) {
        p = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    }
    if (p == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    memory_ = static_cast<const char*>(p);
    memorySize_ = size;
    memoryFd_ = fd;
    return memory_;
}

// Written through the file rather than the mapping, so that the system caches the bytes as
// one write (large pages) rather than a page at a time.
bool PosixPlatform::writeFileBacked(size_t at, std::string_view bytes) {
    if (memoryFd_ < 0 || at > memorySize_ || bytes.size() > memorySize_ - at) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(memoryFd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void PosixPlatform::holdLastSegment(std::uintptr_t socket) {
    const int yes = 1;
    setsockopt(static_cast<int>(socket), IPPROTO_TCP, TCP_CORK, &yes, sizeof(yes));
}

long long PosixPlatform::sendFile(std::uintptr_t socket, FileSpan at, size_t size) {
    off_t offset = static_cast<off_t>(at.offset);
    const ssize_t n =
        ::sendfile(static_cast<int>(socket), static_cast<int>(at.file), &offset, size);
    if (n >= 0) return n;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

}  // namespace vexaro
