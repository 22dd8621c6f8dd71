// Whole-file reads and atomic writes for the build tools.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace vexaro {

/** A failure that the tool reports as one line and exits non-zero for. */
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/** The bytes of `path`; throws ToolError when it cannot be read. */
std::string readFile(const std::filesystem::path& path);

/**
 * Writes `bytes` to `path` through a temporary file in the same folder and a rename, so a
 * reader sees the old file or the new one, never a part. Creates missing parent folders.
 */
void writeFileAtomic(const std::filesystem::path& path, const std::string& bytes);

}  // namespace vexaro
