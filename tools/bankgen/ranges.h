// Sets of question ids written as id ranges ("1-13, 19, 24-26").
#pragma once

#include <string>
#include <vector>

namespace vexaro {

/** A set of ids 1..limit. */
class IdSet {
  public:
    IdSet() = default;
    explicit IdSet(int limit) : bits_(static_cast<size_t>(limit) + 1, false) {}

    /** Parses comma-separated ids and inclusive ranges "a-b"; throws ToolError on bad syntax. */
    static IdSet parse(const std::string& ranges, int limit);

    bool has(int id) const {
        return id >= 0 && static_cast<size_t>(id) < bits_.size() && bits_[id];
    }
    void add(int id);
    int size() const;
    int limit() const { return bits_.empty() ? 0 : static_cast<int>(bits_.size()) - 1; }
    /** Number of members in from..to. */
    int countIn(int from, int to) const;
    /** The first member not in `other`, or 0 when this set lies inside it. */
    int firstOutside(const IdSet& other) const;
    IdSet operator|(const IdSet& other) const;

  private:
    std::vector<bool> bits_;
};

}  // namespace vexaro
