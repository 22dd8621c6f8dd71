// The question bank: reading questions.json, checking it against the exam rules, and writing
// the page's data file data/questions.js.
#pragma once

#include <string>
#include <vector>

#include "bankgen/rules.h"
#include "common/files.h"

namespace vexaro {

struct Question {
    int id = 0;
    std::string text;
    std::vector<std::string> answers;
    int correct = 0;  // 1-based
    bool img = false;
};

/** Line 1 of the data file, without its line end. */
extern const char* const kSourceComment;

/** A bank that breaks a rule; the message names the record (or chapter) and the rule. */
struct BankError : ToolError {
    using ToolError::ToolError;
};

/** Parses questions.json and checks each record on its own; throws BankError. */
std::vector<Question> parseBank(const std::string& json, const Rules& rules);

/**
 * Checks the bank as a whole against `rules`: ids, illustrations (against the file names found
 * in the bank's img folder), flag inclusions, critical questions without illustrations and the
 * counts per chapter. Throws BankError.
 */
void checkBank(const std::vector<Question>& bank, const Rules& rules,
               const std::vector<std::string>& imageFiles);

/** "q036.webp": the illustration file of question `id`. */
std::string imageName(int id);

/** The two-line data file for a checked bank (an empty bank gives an empty array). */
std::string dataFile(const std::vector<Question>& bank, const Rules& rules);

}  // namespace vexaro
