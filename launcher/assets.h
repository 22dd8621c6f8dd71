// The read-only asset tree compiled into the executable.
#pragma once

#include <cstddef>
#include <string_view>

namespace vexaro {

struct AssetEntry {
    const char* path;  // under the root, without a leading slash
    size_t offset;     // into the blob
    size_t size;
};

class AssetTree {
  public:
    // `entries` sorted by path in byte order.
    AssetTree(const AssetEntry* entries, size_t count, const unsigned char* blob)
        : entries_(entries), count_(count), blob_(blob) {}
    // The file's bytes; `found` false when the tree has no such file.
    bool find(std::string_view path, std::string_view& bytes) const;
    size_t count() const { return count_; }
    const AssetEntry& entry(size_t i) const { return entries_[i]; }

  private:
    const AssetEntry* entries_;
    size_t count_;
    const unsigned char* blob_;
};

// The tree built into this executable.
const AssetTree& embeddedTree();

}  // namespace vexaro
