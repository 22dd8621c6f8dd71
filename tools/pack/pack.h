// Packs a file tree into one blob and a C++ index of it, for compiling into the launcher.
#pragma once

#include <filesystem>
#include <string>

namespace vexaro {

struct PackedTree {
    std::string blob;   // the contents, files with equal contents stored once
    std::string index;  // C++ source: the sorted entries and embeddedTree()
    size_t files = 0;
    size_t bytes = 0;  // of all files, before sharing
};

/** Packs every regular file under `root`; throws ToolError when the tree cannot be read. */
PackedTree packTree(const std::filesystem::path& root);

}  // namespace vexaro
