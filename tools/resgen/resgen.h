// The Windows resources of the executable: the resource script and the icon file.
#pragma once

#include <filesystem>
#include <string>

namespace vexaro {

struct Resources {
    std::string rc;   // the resource script
    std::string ico;  // icon-256, -64, -48, -32 and -16.png in that order, PNG-compressed
};

/**
 * Builds both from the author credit (the text of brand.json), the folder of icon-<size>.png
 * and the manifest; the script names `manifest` and `icoPath` as given. Throws ToolError on a
 * missing or malformed input or an author credit that is not plain printable ASCII.
 */
Resources makeResources(const std::string& brandJson, const std::filesystem::path& iconDir,
                        const std::string& manifest, const std::string& icoPath);

}  // namespace vexaro
