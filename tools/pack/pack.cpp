#include "pack/pack.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "common/files.h"

namespace vexaro {
namespace {

namespace fs = std::filesystem;

std::string cString(const std::string& s) {
    std::ostringstream o;
    o << '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            o << '\\' << c;
        } else if (c < 0x20 || c >= 0x7f) {
            o << '\\' << (c >> 6) << ((c >> 3) & 7) << (c & 7);
        } else {
            o << c;
        }
    }
    o << '"';
    return o.str();
}

}  // namespace

PackedTree packTree(const fs::path& root) {
    std::vector<std::string> paths;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file()) paths.push_back(fs::relative(it->path(), root).generic_string());
    }
    if (ec || paths.empty()) throw ToolError("cannot read the tree " + root.string());
    std::sort(paths.begin(), paths.end());

    PackedTree out;
    std::map<std::string, size_t> seen;  // contents -> offset
    std::ostringstream index;
    index << "// Written by the packing tool; do not edit.\n#include \"assets.h\"\n\n"
          << "extern \"C\" const unsigned char vexaro_assets[];\n\n"
          << "namespace vexaro {\nnamespace {\nconst AssetEntry kEntries[] = {\n";
    for (const auto& p : paths) {
        std::string data = readFile(root / p);
        out.bytes += data.size();
        auto [it, fresh] = seen.emplace(data, out.blob.size());
        if (fresh) out.blob += data;
        index << "    {" << cString(p) << ", " << it->second << "u, " << data.size() << "u},\n";
    }
    index << "};\n}  // namespace\n\nconst AssetTree& embeddedTree() {\n"
          << "    static const AssetTree tree(kEntries, " << paths.size()
          << ", vexaro_assets);\n    return tree;\n}\n\n}  // namespace vexaro\n";
    if (out.blob.empty()) out.blob.push_back('\0');  // keeps the symbol valid
    out.index = index.str();
    out.files = paths.size();
    return out;
}

}  // namespace vexaro
