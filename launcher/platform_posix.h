// POSIX implementation of the platform interface, for Linux builds.
#pragma once

#include "platform.h"

namespace vexaro {

class PosixPlatform : public Platform, public ProcessProbe, public NetPlatform {
  public:
    std::string env(const std::string& name) override;
    FileKind status(const std::string& path) override;
    RemoveResult remove(const std::string& path) override;
    std::unique_ptr<Child> start(const std::string& program, const std::vector<std::string>& args,
                                 bool hidden, const std::vector<std::string>& env) override;
    void tell(const std::string& message) override;
    void pause(std::chrono::milliseconds d) override;
    [[noreturn]] void exitNow(int status) override;

    std::string readLink(const std::string& path) override;
    bool processAlive(long pid) override;
    bool isRoot() override;

    size_t descriptorLimit(size_t want) override;
    PortClaim claimPort(int port) override;
    void releasePort() override;
    bool listenerOptions(std::uintptr_t socket, bool group) override;

  private:
    int claim_ = -1;  // the bound socket that holds the port's claim
};

}  // namespace vexaro
