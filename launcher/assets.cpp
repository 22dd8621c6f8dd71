#include "assets.h"

#include <algorithm>

namespace vexaro {

bool AssetTree::find(std::string_view path, std::string_view& bytes) const {
    const AssetEntry* end = entries_ + count_;
    const AssetEntry* it = std::lower_bound(
        entries_, end, path, [](const AssetEntry& e, std::string_view p) { return e.path < p; });
    if (it == end || it->path != path) return false;
    bytes = std::string_view(reinterpret_cast<const char*>(blob_) + it->offset, it->size);
    return true;
}

}  // namespace vexaro
