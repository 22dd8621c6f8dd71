/*
 * Looks files up in a sorted entry table and hands out views into one read-only blob. A file
 * stored only as gzip is inflated on its first lookup, once per entry, and kept either on the heap
 * or at a page-aligned place in a block that placeInflated obtained. find reads the block's fields
 * without a lock, so placeInflated has to finish before other threads look files up.
 */
#include "assets.h"

#include <zlib.h>

#include <algorithm>

namespace vexaro {

namespace {
// Where each placed file starts: the system's page size or a multiple of it.
constexpr size_t kPage = 4096;
}  // namespace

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
    const size_t i = static_cast<size_t>(it - entries_);
    Inflated& d = inflated_[i];
    std::call_once(d.once, [&] {
        // Inflates to the heap even when a block exists, because the block is filled only through
        // write_. Once that write succeeds, the swap frees the heap copy; if it fails, data goes
        // on pointing at the string.
        d.bytes.assign(it->size, '\0');
        d.ok = gunzip(out.gzip, d.bytes.data(), it->size);
        d.data = d.bytes.data();
        if (d.ok && placed_ && write_(placedAt_[i], d.bytes)) {
            d.data = placed_ + placedAt_[i];
            std::string().swap(d.bytes);
        }
    });
    out.plain = std::string_view(d.data, it->size);
    return d.ok;
}

void AssetTree::placeInflated(const std::function<const char*(size_t)>& memory,
                              std::function<bool(size_t, std::string_view)> write) const {
    auto at = std::make_unique<size_t[]>(count_);
    size_t total = 0;
    for (size_t i = 0; i < count_; ++i) {
        if (entries_[i].offset != kFromGzip) continue;
        // Rounds up to a page start: after a first file of 5000 bytes the next begins at 8192,
        // while a total already on a boundary stays.
        total = (total + kPage - 1) / kPage * kPage;
        at[i] = total;
        total += entries_[i].size;
    }
    if (total == 0 || placed_) return;
    placed_ = memory(total);
    if (!placed_) return;
    placedAt_ = std::move(at);
    write_ = std::move(write);
}

bool gunzip(std::string_view in, char* out, size_t size) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = static_cast<uInt>(size);
    const int rc = inflate(&z, Z_FINISH);
    // The end of the stream is not enough: a size other than the recorded one, or bytes left after
    // the stream, also fails.
    const bool ok = rc == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
    inflateEnd(&z);
    return ok;
}

}  // namespace vexaro
