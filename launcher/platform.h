// The operating-system facilities the launcher core needs, behind one narrow interface.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vexaro {

enum class FileKind { Unreadable, File, Folder };
enum class RemoveResult { Removed, Missing, Failed };

// A started process. Destroying it releases the handle without ending the process.
class Child {
  public:
    virtual ~Child() = default;
    virtual void wait() = 0;
};

class Platform {
  public:
    virtual ~Platform() = default;
    // The variable's value, or the empty text when it is unset.
    virtual std::string env(const std::string& name) = 0;
    // Status of the entry, following links.
    virtual FileKind status(const std::string& path) = 0;
    virtual RemoveResult remove(const std::string& path) = 0;
    // Starts `program` (a path, or a bare name looked up on the program search path) with
    // `args`, in this process's environment with the "NAME=value" items of `env` set over it;
    // no standard streams are connected. Null when it could not be started.
    virtual std::unique_ptr<Child> start(const std::string& program,
                                         const std::vector<std::string>& args, bool hidden,
                                         const std::vector<std::string>& env) = 0;
    // Tells the user why the launcher cannot go on: a message box on Windows, standard error
    // elsewhere.
    virtual void tell(const std::string& message) = 0;
    virtual void pause(std::chrono::milliseconds d) = 0;
    // A clock that only moves forward, from an arbitrary start.
    virtual std::chrono::milliseconds now() = 0;
    [[noreturn]] virtual void exitNow(int status) = 0;
};

// Where bytes in memory are also held in a file the process keeps open; `file` < 0 when not.
struct FileSpan {
    std::intptr_t file = -1;
    std::uint64_t offset = 0;
};

// What the asset server needs of the system beyond Platform.
class NetPlatform {
  public:
    virtual ~NetPlatform() = default;
    // Raises the soft limit on open descriptors towards `want` where the hard one allows;
    // returns how many the process may hold (`want` when that many or more).
    virtual size_t descriptorLimit(size_t want) = 0;
    // Sets the options of a listening socket before its bind, so that no other socket can
    // bind the port while it is held.
    virtual void listenerOptions(std::uintptr_t socket) = 0;
    // A second handle on the bound listening socket for another event loop, so that every
    // loop accepts from the one queue of new connections (whichever is free takes the next);
    // -1 where the system cannot share it (then the first loop accepts for all).
    virtual std::intptr_t shareListener(std::uintptr_t socket) = 0;
    // Sets what an accepted socket does not take from its listener.
    virtual void acceptedOptions(std::uintptr_t socket) = 0;
    // How many more connections an accept that completed takes at once, each with a plain
    // non-blocking accept, before the next asynchronous one: for systems where the asynchronous
    // accept costs far more than the plain one (a pre-made socket and a completion each).
    virtual size_t acceptBurst() { return 0; }

    // Sending from a file: the system copies nothing into the socket. Where the bytes at
    // [bytes, bytes + size) lie in a file this process holds, or none.
    virtual FileSpan fileOf(const void* bytes, size_t size) {
        (void)bytes;
        (void)size;
        return {};
    }
    // A block of `size` bytes, read-only in memory, that fileOf finds in a file; its bytes are
    // written with writeFileBacked. Null where there is none (then the heap serves).
    virtual const char* fileBackedMemory(size_t size) {
        (void)size;
        return nullptr;
    }
    // Writes `bytes` at `at` in that block; false when they do not fit or the write fails.
    virtual bool writeFileBacked(size_t at, std::string_view bytes) {
        (void)at;
        (void)bytes;
        return false;
    }
    // Holds the partial last segment of what `socket` is given until the socket closes, so that
    // the close's FIN leaves in the same segment (for the last answer of a connection).
    virtual void holdLastSegment(std::uintptr_t socket) { (void)socket; }
    // Sends up to `size` bytes from `at` on the non-blocking connected `socket`: the bytes
    // sent, 0 when the socket takes none now, -1 on an error.
    virtual long long sendFile(std::uintptr_t socket, FileSpan at, size_t size) {
        (void)socket;
        (void)at;
        (void)size;
        return -1;
    }
};

// What the Linux form of the profile lock needs beyond Platform.
class ProcessProbe {
  public:
    virtual ~ProcessProbe() = default;
    // Target of the symbolic link at `path`, or the empty text when it is none.
    virtual std::string readLink(const std::string& path) = 0;
    virtual bool processAlive(long pid) = 0;
    virtual bool isRoot() = 0;
};

}  // namespace vexaro
