// Packs a file tree into one blob and a C++ index of it, for compiling into the launcher: each
// file with its content type, the text types stored gzip- and Brotli-compressed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vexaro {

struct ContentType {
    std::string ext;   // without the dot, lower case
    std::string type;  // the media type
    bool charset = false;
    bool compress = false;
};

struct ContentTypes {
    std::string fallback;  // for extensions the table does not name
    std::vector<ContentType> types;
    // The table's row for the file's extension (any letter case), or null.
    const ContentType* find(const std::string& path) const;
    // The Content-Type value for the file: the type, with "; charset=utf-8" where named.
    std::string header(const std::string& path) const;
};

/** Reads the table (deploy/content-types.json); throws ToolError when it is malformed. */
ContentTypes parseContentTypes(const std::string& json);

struct PackedTree {
    std::string blob;   // the contents, equal byte strings stored once
    std::string index;  // C++ source: the sorted entries and embeddedTree()
    size_t files = 0;
    size_t bytes = 0;       // of all files, before sharing and compression
    size_t compressed = 0;  // files stored compressed
};

/**
 * Packs every regular file under `root`. A file whose type says compress gets a gzip form and
 * a Brotli form, each kept when it is smaller than the form before it; when the gzip form is
 * kept, the plain bytes are not stored (the launcher inflates them for clients that want
 * them). Throws ToolError when the tree cannot be read.
 */
PackedTree packTree(const std::filesystem::path& root, const ContentTypes& types);

/** The gzip and Brotli forms of `data` at their best settings (deterministic). */
std::string gzipBytes(const std::string& data);
std::string brotliBytes(const std::string& data);

}  // namespace vexaro
