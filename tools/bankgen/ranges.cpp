/*
 * Keeps a set of ids as one bit per id and reads such sets from text. parse walks the string with
 * a single index that its helpers move forward, and puts each id in through add, which enforces
 * the limit. Queries go through has, which is false for ids beyond the limit, so sets of different
 * limits can be compared and joined.
 */
#include "bankgen/ranges.h"

#include <cctype>

#include "common/files.h"

namespace vexaro {

namespace {

int readNumber(const std::string& s, size_t& i) {
    size_t start = i;
    long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        v = v * 10 + (s[i] - '0');
        // Stops before a long run of digits can overflow v.
        if (v > 1000000) break;
        ++i;
    }
    if (i == start) throw ToolError("bad id list near \"" + s.substr(start, 12) + "\"");
    return static_cast<int>(v);
}

void skipSpace(const std::string& s, size_t& i) {
    while (i < s.size() && s[i] == ' ') ++i;
}

}  // namespace

void IdSet::add(int id) {
    // Bit 0 exists but is never set, which lets firstOutside return 0 for none.
    if (id < 1 || id > limit()) throw ToolError("id " + std::to_string(id) + " out of range");
    bits_[id] = true;
}

IdSet IdSet::parse(const std::string& s, int limit) {
    IdSet set(limit);
    size_t i = 0;
    skipSpace(s, i);
    while (i < s.size()) {
        int from = readNumber(s, i);
        int to = from;
        if (i < s.size() && s[i] == '-') {
            ++i;
            to = readNumber(s, i);
        }
        if (to < from)
            throw ToolError("bad range " + std::to_string(from) + "-" + std::to_string(to));
        // The limit applies to each id, so with a limit of 600 the range 598-601 throws at 601.
        for (int id = from; id <= to; ++id) set.add(id);
        skipSpace(s, i);
        if (i < s.size()) {
            if (s[i] != ',') throw ToolError("bad id list near \"" + s.substr(i, 12) + "\"");
            ++i;
            skipSpace(s, i);
        }
    }
    return set;
}

int IdSet::size() const {
    return countIn(1, limit());
}

int IdSet::countIn(int from, int to) const {
    int n = 0;
    for (int id = from; id <= to; ++id) n += has(id) ? 1 : 0;
    return n;
}

int IdSet::firstOutside(const IdSet& other) const {
    for (int id = 1; id <= limit(); ++id) {
        if (has(id) && !other.has(id)) return id;
    }
    return 0;
}

IdSet IdSet::operator|(const IdSet& other) const {
    // The larger limit is taken so that no member of either set is lost.
    IdSet out(limit() > other.limit() ? limit() : other.limit());
    for (int id = 1; id <= out.limit(); ++id) {
        if (has(id) || other.has(id)) out.bits_[id] = true;
    }
    return out;
}

}  // namespace vexaro
