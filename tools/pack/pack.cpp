#include "pack/pack.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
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

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

const ContentType* ContentTypes::find(const std::string& path) const {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
    const std::string ext = lower(path.substr(dot + 1));
    for (const auto& t : types) {
        if (t.ext == ext) return &t;
    }
    return nullptr;
}

std::string ContentTypes::header(const std::string& path) const {
    const ContentType* t = find(path);
    if (!t) return fallback;
    return t->charset ? t->type + "; charset=utf-8" : t->type;
}

ContentTypes parseContentTypes(const std::string& text) {
    ContentTypes out;
    try {
        const auto j = nlohmann::json::parse(text);
        out.fallback = j.at("default").get<std::string>();
        for (const auto& r : j.at("types")) {
            ContentType t{lower(r.at("ext").get<std::string>()), r.at("type").get<std::string>(),
                          r.at("charset").get<bool>(), r.at("compress").get<bool>()};
            if (t.ext.empty() || t.type.empty()) throw ToolError("an empty extension or type");
            for (const auto& seen : out.types) {
                if (seen.ext == t.ext) throw ToolError("the extension " + t.ext + " twice");
            }
            out.types.push_back(std::move(t));
        }
    } catch (const nlohmann::json::exception& e) {
        throw ToolError(std::string("the content-type table: ") + e.what());
    }
    return out;
}

std::string gzipBytes(const std::string& data) {
    z_stream z{};
    // 16 + 15: a gzip wrapper (no name, time 0) over the largest window.
    if (deflateInit2(&z, 9, Z_DEFLATED, 16 + 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw ToolError("zlib cannot start");
    }
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw ToolError("zlib failed");
    return out;
}

std::string brotliBytes(const std::string& data) {
    size_t size = BrotliEncoderMaxCompressedSize(data.size());
    if (size == 0) size = data.size() + 1024;
    std::string out(size, '\0');
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                               data.size(), reinterpret_cast<const uint8_t*>(data.data()), &size,
                               reinterpret_cast<uint8_t*>(out.data()))) {
        throw ToolError("brotli failed");
    }
    out.resize(size);
    return out;
}

PackedTree packTree(const fs::path& root, const ContentTypes& types) {
    std::vector<std::string> paths;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file()) paths.push_back(fs::relative(it->path(), root).generic_string());
    }
    if (ec || paths.empty()) throw ToolError("cannot read the tree " + root.string());
    std::sort(paths.begin(), paths.end());

    PackedTree out;
    std::map<std::string, size_t> seen;  // byte string -> offset
    const auto store = [&](const std::string& bytes) {
        auto [it, fresh] = seen.emplace(bytes, out.blob.size());
        if (fresh) out.blob += bytes;
        return it->second;
    };
    std::ostringstream index;
    index << "// Written by the packing tool; do not edit.\n#include \"assets.h\"\n\n"
          << "extern \"C\" const unsigned char vexaro_assets[];\n\n"
          << "namespace vexaro {\nnamespace {\n"
          << "// path, type, plain offset (or kFromGzip), size, gzip offset and size, Brotli "
             "offset and size\n"
          << "const AssetEntry kEntries[] = {\n";
    for (const auto& p : paths) {
        const std::string data = readFile(root / p);
        out.bytes += data.size();
        const ContentType* t = types.find(p);
        std::string gz, br;
        if (t && t->compress && !data.empty()) {
            gz = gzipBytes(data);
            if (gz.size() >= data.size()) gz.clear();
            br = brotliBytes(data);
            if (br.size() >= (gz.empty() ? data.size() : gz.size())) br.clear();
        }
        index << "    {" << cString(p) << ", " << cString(types.header(p)) << ", ";
        if (gz.empty()) {
            index << store(data) << "u, ";
        } else {
            index << "kFromGzip, ";
            ++out.compressed;
        }
        index << data.size() << "u, ";
        index << (gz.empty() ? 0 : store(gz)) << "u, " << gz.size() << "u, ";
        index << (br.empty() ? 0 : store(br)) << "u, " << br.size() << "u},\n";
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
