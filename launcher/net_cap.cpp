/*
 * Splits the connection cap, bounded by the descriptors left for connections, evenly among the
 * threads.
 */
#include "net_cap.h"

#include <algorithm>

namespace vexaro {

size_t connectionShare(size_t connections, size_t descriptors, size_t threads) {
    // Comparing before subtracting keeps the unsigned difference from wrapping.
    const size_t usable =
        descriptors > kSpareDescriptors + kMinShare ? descriptors - kSpareDescriptors : kMinShare;
    const size_t cap = std::min(connections, usable);
    return std::max(kMinShare, cap / std::max<size_t>(1, threads));
}

}  // namespace vexaro
