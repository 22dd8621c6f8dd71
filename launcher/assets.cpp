#include "assets.h"

#include <zlib.h>

#include <algorithm>

namespace vexaro {

AssetTree::AssetTree(const AssetEntry* entries, size_t count, const unsigned char* blob)
    : entries_(entries),
      count_(count),
      blob_(blob),
      inflated_(std::make_unique<Inflated[]>(count)) {}

bool AssetTree::find(std::string_view path, Asset& out) const {
    const AssetEntry* end = entries_ + count_;
    const AssetEntry* it = std::lower_bound(
        entries_, end, path, [](const AssetEntry& e, std::string_view p) { return e.path < p; });
    if (it == end || it->path != path) return false;
    out.type = it->type;
    out.gzip = it->gzipSize ? slice(it->gzipOffset, it->gzipSize) : std::string_view();
    out.brotli = it->brotliSize ? slice(it->brotliOffset, it->brotliSize) : std::string_view();
    if (it->offset != kFromGzip) {
        out.plain = slice(it->offset, it->size);
        return true;
    }
    Inflated& d = inflated_[static_cast<size_t>(it - entries_)];
    std::call_once(d.once, [&] { d.ok = gunzip(out.gzip, it->size, d.bytes); });
    out.plain = d.bytes;
    return d.ok;
}

bool gunzip(std::string_view in, size_t size, std::string& out) {
    out.assign(size, '\0');
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(size);
    const int rc = inflate(&z, Z_FINISH);
    const bool ok = rc == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
    inflateEnd(&z);
    if (!ok) out.clear();
    return ok;
}

}  // namespace vexaro
