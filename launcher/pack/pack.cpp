// Packs a file tree into one blob and a C++ index of it, for compiling into the launcher.
//   pack <tree> <blob-out> <index-out.cpp>
// Files with equal contents share one copy in the blob.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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

// Writes `text` to `path` through a temporary file, so readers never see a partial file.
bool writeAtomically(const fs::path& path, const std::string& text) {
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: pack <tree> <blob-out> <index-out.cpp>\n";
        return 2;
    }
    const fs::path root = argv[1];
    std::vector<std::string> paths;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file()) paths.push_back(fs::relative(it->path(), root).generic_string());
    }
    if (ec || paths.empty()) {
        std::cerr << "pack: cannot read the tree " << root << "\n";
        return 1;
    }
    std::sort(paths.begin(), paths.end());

    std::string blob;
    std::map<std::string, size_t> seen;  // contents -> offset
    std::ostringstream index;
    index << "// Written by the packing tool; do not edit.\n#include \"assets.h\"\n\n"
          << "extern \"C\" const unsigned char vexaro_assets[];\n\n"
          << "namespace vexaro {\nnamespace {\nconst AssetEntry kEntries[] = {\n";
    size_t total = 0;
    for (const auto& p : paths) {
        std::string data = readFile(root / p);
        total += data.size();
        auto [it, fresh] = seen.emplace(data, blob.size());
        if (fresh) blob += data;
        index << "    {" << cString(p) << ", " << it->second << "u, " << data.size() << "u},\n";
    }
    index << "};\n}  // namespace\n\nconst AssetTree& embeddedTree() {\n"
          << "    static const AssetTree tree(kEntries, " << paths.size()
          << ", vexaro_assets);\n    return tree;\n}\n\n}  // namespace vexaro\n";
    if (blob.empty()) blob.push_back('\0');  // keeps the symbol valid
    if (!writeAtomically(argv[2], blob) || !writeAtomically(argv[3], index.str())) {
        std::cerr << "pack: cannot write the output\n";
        return 1;
    }
    std::cout << "pack: " << paths.size() << " files, " << total << " bytes, " << blob.size()
              << " in the blob\n";
    return 0;
}
