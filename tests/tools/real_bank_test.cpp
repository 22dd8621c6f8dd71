// The data file made from the official bank: every figure the bank is known by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

#include "bankgen/bank.h"

namespace fs = std::filesystem;
using namespace vexaro;

namespace {

// The environment variable wins over the path built in at compile time; an empty value counts as
// unset.
fs::path bankDir() {
    const char* env = std::getenv("VEXARO_BANK");
    return env && *env ? fs::path(env) : fs::path(VEXARO_DEFAULT_BANK);
}

// Bare file names, in whatever order the directory yields them, as directory_iterator promises
// none.
std::vector<std::string> imageFiles(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

}  // namespace

TEST(RealBank, DataFileHasEveryKnownFigure) {
    const fs::path dir = bankDir();
    if (!fs::exists(dir / "questions.json")) GTEST_SKIP() << "no bank at " << dir;
    const Rules& rules = officialRules();
    const auto bank = parseBank(readFile(dir / "questions.json"), rules);
    // Throws if the bank breaks a rule, so the figures below are only counted on a bank that
    // passed.
    checkBank(bank, rules, imageFiles(dir / "img"));
    const std::string file = dataFile(bank, rules);

    // Bytes: no BOM, two LF-terminated lines, no CR, the only escape \" (122 of them).
    ASSERT_GT(file.size(), 3u);
    EXPECT_NE(file.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 2);
    EXPECT_EQ(file.back(), '\n');
    EXPECT_EQ(file.find('\r'), std::string::npos);
    const size_t eol = file.find('\n');
    EXPECT_EQ(file.substr(0, eol),
              "/* Bộ 600 câu hỏi sát hạch lái xe cơ giới đường bộ – Cục CSGT (CV 2262/CSGT-P5, "
              "07/5/2025) */");
    // Leaves off the final newline, so the line ends in the semicolon checked below.
    const std::string line2 = file.substr(eol + 1, file.size() - eol - 2);
    ASSERT_EQ(line2.rfind("window.QUESTIONS=[", 0), 0u);
    ASSERT_EQ(line2.back(), ';');
    int escapes = 0;
    // Steps over the escaped character as well, so that each escape counts once. Reading i + 1
    // stays in range because the line is known to end in a semicolon, not a backslash.
    for (size_t i = 0; i < line2.size(); ++i) {
        if (line2[i] != '\\') continue;
        ASSERT_EQ(line2[i + 1], '"') << "escape at " << i;
        ++escapes;
        ++i;
    }
    EXPECT_EQ(escapes, 122);

    // Compact JSON: dumping the parsed array again gives the same bytes.
    const std::string array = line2.substr(17, line2.size() - 18);
    // ordered_json keeps the keys as they stand in the file. The plain json type would sort them,
    // and both the byte comparison and the order check would lose their meaning.
    const auto recs = nlohmann::ordered_json::parse(array);
    EXPECT_EQ(recs.dump(), array);
    ASSERT_EQ(recs.size(), 600u);

    std::map<std::string, int> flags;
    std::map<size_t, int> options;
    std::map<int, int> right;
    int ordered = 0;
    const std::vector<std::string> order = {"id",   "text", "answers", "correct", "img",
                                            "liet", "a",    "b1",      "la",      "lb1"};
    for (size_t i = 0; i < recs.size(); ++i) {
        const auto& q = recs[i];
        EXPECT_EQ(q["id"], static_cast<int>(i) + 1);
        // Moves only forward through the expected order. Optional keys may be skipped: id, text,
        // answers, correct, a takes it through 0, 1, 2, 3 and 6. A key that comes too late, or is
        // not in the list, drives it to the end and the record does not count as ordered.
        size_t at = 0;
        bool inOrder = true;
        for (auto it = q.begin(); it != q.end(); ++it) {
            while (at < order.size() && order[at] != it.key()) ++at;
            inOrder = inOrder && at < order.size();
            // The remaining keys are flags: they are either written as 1 or left out, so a stored
            // 0 is an error.
            if (it.key() != "id" && it.key() != "text" && it.key() != "answers" &&
                it.key() != "correct" && it.key() != "img") {
                EXPECT_EQ(it.value(), 1) << it.key() << " of " << i + 1;
            }
            ++flags[it.key()];
        }
        ordered += inOrder ? 1 : 0;
        ++options[q["answers"].size()];
        ++right[q["correct"].get<int>()];
        if (q.contains("img")) {
            EXPECT_EQ(q["img"], "img/" + imageName(static_cast<int>(i) + 1));
        }
    }
    EXPECT_EQ(ordered, 600);
    EXPECT_EQ(flags["a"], 250);
    EXPECT_EQ(flags["b1"], 300);
    EXPECT_EQ(flags["liet"], 60);
    EXPECT_EQ(flags["la"], 20);
    EXPECT_EQ(flags["lb1"], 30);
    EXPECT_EQ(flags["img"], 318);
    // Uses count() because indexing would create the entry. No record carries its chapter; the
    // table below goes by ranges of ids.
    EXPECT_EQ(flags.count("chapter"), 0u);
    // Both distributions add up to the 600 records: 108 + 326 + 166, and 200 + 187 + 152 + 61.
    EXPECT_EQ(options, (std::map<size_t, int>{{2, 108}, {3, 326}, {4, 166}}));
    EXPECT_EQ(right, (std::map<int, int>{{1, 200}, {2, 187}, {3, 152}, {4, 61}}));

    // Per chapter: records, img, a, b1, liet, la, lb1 and the three pools.
    struct Row {
        int from, to, records, img, a, b1, liet, la, lb1, poolA, poolB1, poolAll;
    };
    // The columns agree with the totals above, for example img: 2 + 0 + 5 + 11 + 185 + 115 = 318.
    // When the bank changes, both places have to change together.
    const Row table[] = {
        {1, 180, 180, 2, 100, 110, 47, 20, 27, 80, 83, 133},
        {181, 205, 25, 0, 10, 10, 2, 0, 0, 10, 10, 23},
        {206, 263, 58, 5, 15, 15, 11, 0, 3, 15, 12, 47},
        {264, 300, 37, 11, 0, 2, 0, 0, 0, 0, 2, 37},
        {301, 485, 185, 185, 90, 128, 0, 0, 0, 90, 128, 185},
        {486, 600, 115, 115, 35, 35, 0, 0, 0, 35, 35, 115},
    };
    for (const Row& row : table) {
        // Starts with the range of the expected row and zeros, then counts up; each has() adds 1
        // or 0.
        Row got{row.from, row.to, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (const auto& q : recs) {
            const int id = q["id"];
            if (id < row.from || id > row.to) continue;
            auto has = [&q](const char* k) { return q.contains(k); };
            ++got.records;
            got.img += has("img");
            got.a += has("a");
            got.b1 += has("b1");
            got.liet += has("liet");
            got.la += has("la");
            got.lb1 += has("lb1");
            // A pool leaves out the questions with the matching flag. In the first row that gives
            // 100 - 20 = 80 for a, 110 - 27 = 83 for b1, and 180 - 47 = 133 without liet.
            got.poolA += has("a") && !has("la");
            got.poolB1 += has("b1") && !has("lb1");
            got.poolAll += !has("liet");
            EXPECT_FALSE(has("img") && (has("liet") || has("la") || has("lb1"))) << id;
        }
        // Compared as lists, so a mismatch prints all ten figures of the chapter at once.
        const std::vector<int> want = {row.records, row.img, row.a,     row.b1,     row.liet,
                                       row.la,      row.lb1, row.poolA, row.poolB1, row.poolAll};
        const std::vector<int> have = {got.records, got.img, got.a,     got.b1,     got.liet,
                                       got.la,      got.lb1, got.poolA, got.poolB1, got.poolAll};
        EXPECT_EQ(have, want) << "chapter from " << row.from;
    }
}
