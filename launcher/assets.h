// The read-only asset tree compiled into the executable.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace vexaro {

// Offset of a file's plain bytes when only its compressed forms are stored.
constexpr size_t kFromGzip = static_cast<size_t>(-1);

struct AssetEntry {
    const char* path;                 // under the root, without a leading slash
    const char* type;                 // the Content-Type value
    size_t offset;                    // into the blob, or kFromGzip
    size_t size;                      // of the plain bytes
    size_t gzipOffset, gzipSize;      // size 0: no gzip form
    size_t brotliOffset, brotliSize;  // size 0: no Brotli form
};

// One file: its type, its plain bytes and the compressed forms it has (empty when none).
struct Asset {
    std::string_view type;
    std::string_view plain;
    std::string_view gzip;
    std::string_view brotli;
};

class AssetTree {
  public:
    // `entries` sorted by path in byte order.
    AssetTree(const AssetEntry* entries, size_t count, const unsigned char* blob);
    // False when the tree has no such file. Plain bytes stored only as gzip are inflated on
    // first use and kept.
    bool find(std::string_view path, Asset& out) const;
    // Places the plain bytes inflated from gzip in the block `memory(total size)` returns,
    // one file after another, each at a page boundary (sendfile from an offset within a page
    // costs the kernel a third more per byte), each written there with `write(offset, bytes)`,
    // rather than on the heap (a null block or a failed write: the heap). Call before the
    // first find.
    void placeInflated(const std::function<const char*(size_t)>& memory,
                       std::function<bool(size_t, std::string_view)> write) const;
    size_t count() const { return count_; }
    const AssetEntry& entry(size_t i) const { return entries_[i]; }

  private:
    struct Inflated {
        std::once_flag once;
        std::string bytes;  // when they are not in the placed block
        const char* data = nullptr;
        bool ok = false;
    };
    std::string_view slice(size_t offset, size_t size) const {
        return std::string_view(reinterpret_cast<const char*>(blob_) + offset, size);
    }

    const AssetEntry* entries_;
    size_t count_;
    const unsigned char* blob_;
    std::unique_ptr<Inflated[]> inflated_;
    mutable const char* placed_ = nullptr;  // the inflated files one after another, in entry order
    mutable std::unique_ptr<size_t[]> placedAt_;
    mutable std::function<bool(size_t, std::string_view)> write_;
};

// Inflates a gzip stream that must give exactly `size` bytes into `out`; false when it does not.
bool gunzip(std::string_view in, char* out, size_t size);

// The tree built into this executable.
const AssetTree& embeddedTree();

}  // namespace vexaro
