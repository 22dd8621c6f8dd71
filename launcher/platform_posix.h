// POSIX implementation of the platform interface, for Linux builds.
#pragma once

#include <mutex>
#include <vector>

#include "platform.h"

namespace vexaro {

class PosixPlatform : public Platform, public ProcessProbe, public NetPlatform {
  public:
    // A peer that goes away mid-answer must never end the process: sockets are written with
    // MSG_NOSIGNAL, but sendfile cannot be told so. Call first thing in main; started
    // programs get the default back.
    static void ignoreBrokenPipes();

    std::string env(const std::string& name) override;
    FileKind status(const std::string& path) override;
    RemoveResult remove(const std::string& path) override;
    std::unique_ptr<Child> start(const std::string& program, const std::vector<std::string>& args,
                                 bool hidden, const std::vector<std::string>& env) override;
    void tell(const std::string& message) override;
    void pause(std::chrono::milliseconds d) override;
    std::chrono::milliseconds now() override;
    [[noreturn]] void exitNow(int status) override;

    std::string readLink(const std::string& path) override;
    bool processAlive(long pid) override;
    bool isRoot() override;

    size_t descriptorLimit(size_t want) override;
    void listenerOptions(std::uintptr_t socket) override;
    std::intptr_t shareListener(std::uintptr_t socket) override;
    void acceptedOptions(std::uintptr_t socket) override;
    FileSpan fileOf(const void* bytes, size_t size) override;
    // Memory of a file that lives as long as the process; one block per process, to be taken
    // before serving begins.
    const char* fileBackedMemory(size_t size) override;
    bool writeFileBacked(size_t at, std::string_view bytes) override;
    void holdLastSegment(std::uintptr_t socket) override;
    long long sendFile(std::uintptr_t socket, FileSpan at, size_t size) override;

    // The send buffer of every connection (the system doubles it for its own bookkeeping).
    static constexpr int kSendBuffer = 128 * 1024;

  private:
    struct Segment {
        const char* begin;
        size_t size;
        std::uint64_t offset;
    };
    void mapImage();

    std::once_flag imageOnce_;
    int image_ = -1;  // the executable, open for reading
    std::vector<Segment> segments_;
    const char* memory_ = nullptr;
    size_t memorySize_ = 0;
    int memoryFd_ = -1;
};

}  // namespace vexaro
