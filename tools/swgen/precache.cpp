/*
 * Turns a finished served tree into the text of its worker: precacheList walks the tree, cacheName
 * hashes what the listed files hold, and fillWorker puts both results into a template. The last
 * two need the same list, so that the name follows the contents the worker lists. The sorted order
 * makes an unchanged tree give the same name again.
 */
#include "swgen/precache.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "common/files.h"

namespace vexaro {

namespace fs = std::filesystem;

std::vector<std::string> precacheList(const fs::path& root) {
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) throw ToolError("no tree at " + root.string());
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // The iterator descends into directories by itself, so their own entries add nothing.
        if (e.is_directory()) continue;
        if (!e.is_regular_file()) throw ToolError("not a plain file: " + e.path().string());
        std::string rel = e.path().lexically_relative(root).generic_string();
        // Only the worker at the root is left out, so a second run over the same tree gives the
        // same list; a sw.js in a subfolder stays in.
        if (rel != "sw.js") files.push_back(rel);
    }
    std::sort(files.begin(), files.end());  // std::string compares bytes as unsigned
    // Inserted after the sort, since a name starting with a byte below '.' would otherwise come
    // before it.
    files.insert(files.begin(), "./");
    return files;
}

std::string cacheName(const fs::path& root, const std::vector<std::string>& list) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || !EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr))
        throw ToolError("MD5 is not available");
    std::vector<char> buf(1 << 16);
    for (const std::string& rel : list) {
        if (rel == "./") continue;
        std::ifstream in(root / rel, std::ios::binary);
        if (!in) throw ToolError("cannot read " + (root / rel).string());
        // The last, short read sets the fail state but still reports its bytes: a 70000-byte file
        // gives 65536, then 4464, and the loop ends.
        while (in) {
            in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
            if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), buf.data(), in.gcount());
        }
        if (in.bad()) throw ToolError("cannot read " + (root / rel).string());
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    if (!EVP_DigestFinal_ex(ctx.get(), md, &len)) throw ToolError("MD5 failed");
    static const char hex[] = "0123456789abcdef";
    std::string name = "vexaro-";
    // Five digest bytes make ten digits, high half first: 0xa7 gives "a7".
    for (unsigned i = 0; i < 5; ++i) {
        name += hex[md[i] >> 4];
        name += hex[md[i] & 15];
    }
    return name;
}

namespace {

std::string replaceOnce(const std::string& text, const std::string& marker,
                        const std::string& value) {
    size_t at = text.find(marker);
    if (at == std::string::npos) throw ToolError("worker template lacks " + marker);
    if (text.find(marker, at + marker.size()) != std::string::npos)
        throw ToolError("worker template holds " + marker + " more than once");
    return text.substr(0, at) + value + text.substr(at + marker.size());
}

}  // namespace

std::string fillWorker(const std::string& tmpl, const std::string& cache,
                       const std::vector<std::string>& list) {
    const std::string listJson = nlohmann::json(list).dump();
    // The cache name goes in first, while the text is still the bare template, so no listed path
    // can count as a second marker.
    std::string out = replaceOnce(tmpl, "'__VEXARO_CACHE_NAME__'", "'" + cache + "'");
    return replaceOnce(out, "__VEXARO_PRECACHE_LIST__", listJson);
}

}  // namespace vexaro
