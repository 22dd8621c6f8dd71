#include "platform_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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
    SpawnSetup() { posix_spawn_file_actions_init(&actions); }
    ~SpawnSetup() { posix_spawn_file_actions_destroy(&actions); }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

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
    if (posix_spawnp(&pid, program.c_str(), &setup.actions, nullptr, argv.data(), envp.data()) !=
        0) {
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
