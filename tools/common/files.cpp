/*
 * Reads whole files and replaces them in one step for the build tools, turning each failure into a
 * ToolError that names the path.
 */
#include "common/files.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <system_error>

namespace vexaro {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    // An empty file is no error: only a failed read sets bad.
    if (in.bad()) throw ToolError("cannot read " + path.string());
    return s.str();
}

void writeFileAtomic(const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) throw ToolError("cannot create " + path.parent_path().string() + ": " + ec.message());
    fs::path tmp = path;
    // The process id keeps two tools that write the same target from sharing a temporary file.
    tmp += ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk shows in the test below, before the rename.
        out.close();
        if (!out) {
            fs::remove(tmp, ec);
            throw ToolError("cannot write " + path.string());
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        // A second code, so that ec still holds the rename's error for the message.
        std::error_code ignored;
        fs::remove(tmp, ignored);
        throw ToolError("cannot write " + path.string() + ": " + ec.message());
    }
}

}  // namespace vexaro
