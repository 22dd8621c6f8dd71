// Win32 implementation of the platform interface, for the Windows executable.
#pragma once

#include "platform.h"

namespace vexaro {

class Win32Platform : public Platform, public NetPlatform {
  public:
    std::string env(const std::string& name) override;
    FileKind status(const std::string& path) override;
    RemoveResult remove(const std::string& path) override;
    std::unique_ptr<Child> start(const std::string& program, const std::vector<std::string>& args,
                                 bool hidden, const std::vector<std::string>& env) override;
    void tell(const std::string& message) override;
    void pause(std::chrono::milliseconds d) override;
    std::chrono::milliseconds now() override;
    [[noreturn]] void exitNow(int status) override;

    size_t descriptorLimit(size_t want) override { return want; }
    void listenerOptions(std::uintptr_t socket) override;
    // A socket joins one completion port only: never shared.
    std::intptr_t shareListener(std::uintptr_t) override { return -1; }
    void acceptedOptions(std::uintptr_t socket) override;
    size_t acceptBurst() override { return 64; }
};

}  // namespace vexaro
