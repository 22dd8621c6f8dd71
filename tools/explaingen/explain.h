// The explanations and memory tips: reading the chapter files of content/explain/, checking
// them against the bank, and writing the page's data file data/explain.js.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bankgen/bank.h"
#include "common/files.h"

namespace vexaro {

/** A question where a tip's mark does not pick the key, and why. */
struct TipException {
    int id = 0;
    std::string why;
};

struct Tip {
    std::string title, text;
    std::vector<int> ids;
    std::string mark;  // empty: the tip makes no "the answer contains" claim
    std::vector<TipException> except;
    int chapter = 0;  // the chapter file it stands in
};

/** A misspelling and the bank's own term for it. */
struct Misspelling {
    std::string wrong, right;
};

struct Content {
    std::map<int, std::string> why;     // question id → explanation
    std::map<int, std::string> source;  // question id → file that explains it
    std::vector<Tip> tips;
    std::vector<Misspelling> spelling;
};

/** Content that breaks a rule; the message names the file or question and the rule. */
struct ContentError : ToolError {
    using ToolError::ToolError;
};

constexpr size_t kWhyMin = 60, kWhyMax = 900;
constexpr size_t kTitleMax = 80, kTipTextMax = 600, kExceptWhyMax = 300;

/**
 * Adds the chapter file `name` (chN.json: {"explain": {id: text}, "tips": [...]}) of chapter
 * `chapter` to `into`; throws ContentError.
 */
void parseChapterFile(const std::string& json, const std::string& name, int chapter, Content& into);

/**
 * Adds the misspellings of the list file `name` ({"words": [{"wrong", "right"}]}) to `into`;
 * throws ContentError.
 */
void parseSpellingFile(const std::string& json, const std::string& name, Content& into);

/**
 * Checks the content against the bank: every question explained exactly once and in its
 * chapter's file, text rules and lengths, no answer named by a number other than the key's,
 * tips naming existing questions, every mark inside the correct answer of each of its
 * questions and, over the whole bank, in no option but the key unless the tip lists the question
 * as an exception, and no misspelling unless the bank's own text of the question has it. A tip
 * without a mark may list exceptions too (questions of its own or of its chapter where its words
 * do not hold), never more than its questions.
 * Throws ContentError.
 */
void checkContent(const Content& c, const std::vector<Question>& bank, const Rules& rules);

/** data/explain.js: window.EXPLAIN (id → {why, tips?}) and window.TIPS. */
std::string explainFile(const Content& c);

}  // namespace vexaro
