// The exam rules that the data file carries as flags: group memberships, critical questions,
// the illustrated ids, and the counts per chapter they must add up to.
#pragma once

#include <vector>

#include "bankgen/ranges.h"

namespace vexaro {

struct Chapter {
    int id, from, to;  // inclusive id bounds
};

/** Expected figures of one chapter. */
struct ChapterCounts {
    int records, img, a, b1, liet, la, lb1;
};

struct Rules {
    int total = 0;  // records in the bank, ids 1..total
    IdSet a, b1, liet, la, lb1;
    IdSet img;  // ids with an illustration
    std::vector<Chapter> chapters;
    std::vector<ChapterCounts> counts;  // one row per chapter, same order
};

/** The rules of the official 600-question bank. */
const Rules& officialRules();

}  // namespace vexaro
