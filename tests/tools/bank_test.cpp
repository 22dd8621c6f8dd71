// The bank generator on small fixture banks: the data file's bytes and every refusal.
#include "bankgen/bank.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

using namespace vexaro;
using nlohmann::json;

namespace {

// Six records in two chapters: 1-3 (with the critical and group flags), 4-6 (4 and 5 illustrated).
Rules fixtureRules() {
    // The sets nest as the checks demand: la lies within lb1, lb1 within both liet and b1, a
    // within b1, and no id is in both liet and img. A change that breaks this makes the unaltered
    // fixture fail.
    Rules r;
    r.total = 6;
    r.a = IdSet::parse("1-2", 6);
    r.b1 = IdSet::parse("1-3", 6);
    r.liet = IdSet::parse("1, 3", 6);
    r.lb1 = IdSet::parse("1", 6);
    r.la = IdSet::parse("1", 6);
    r.img = IdSet::parse("4-5", 6);
    r.chapters = {{1, 1, 3}, {2, 4, 6}};
    // Tallies of the sets above, per chapter. Chapter 1 has 3 records, none illustrated, with 2 in
    // a, 3 in b1, 2 in liet and 1 each in lb1 and la; chapter 2 has 3 records, 2 of them
    // illustrated. When an id set changes, these numbers must change with it.
    r.counts = {{3, 0, 2, 3, 2, 1, 1}, {3, 2, 0, 0, 0, 0, 0}};
    return r;
}

// Parsed anew on each call, so a test can alter its copy without touching another test. The texts
// mix escaped quotes, typographic quotes, accents, a percent sign and a slash, which must all
// reach the output unchanged.
json fixtureBank() {
    return json::parse(R"js([
      {"id":1,"text":"Biển \"STOP\" có ý nghĩa gì?","answers":["Dừng lại.","Đi tiếp."],"correct":1},
      {"id":2,"text":"Câu hai","answers":["Một","Hai","Ba"],"correct":3},
      {"id":3,"text":"Câu “ba”","answers":["A","B","C","D"],"correct":2},
      {"id":4,"text":"Câu bốn","answers":["A","B"],"correct":2,"img":true},
      {"id":5,"text":"Câu năm","answers":["A","B","C"],"correct":1,"img":true},
      {"id":6,"text":"Câu sáu (5% + 1/2)","answers":["A","B"],"correct":1}
    ])js");
}

std::vector<std::string> fixtureFiles() {
    return {"q004.webp", "q005.webp"};
}

}  // namespace

// The flags come from the rules, as the input carries none, and are written as 1 only for records
// inside the set. The input's img value true turns into a path made from the id padded to three
// digits, so 4 gives img/q004.webp.
TEST(BankData, WritesTwoLinesInTheFixedFieldOrder) {
    const Rules r = fixtureRules();
    const auto bank = parseBank(fixtureBank().dump(), r);
    checkBank(bank, r, fixtureFiles());
    const std::string expected =
        "/* Bộ 600 câu hỏi sát hạch lái xe cơ giới đường bộ – Cục CSGT (CV 2262/CSGT-P5, "
        "07/5/2025) */\n"
        "window.QUESTIONS=["
        R"js({"id":1,"text":"Biển \"STOP\" có ý nghĩa gì?","answers":["Dừng lại.","Đi tiếp."],)js"
        R"js("correct":1,"liet":1,"a":1,"b1":1,"la":1,"lb1":1},)js"
        R"js({"id":2,"text":"Câu hai","answers":["Một","Hai","Ba"],"correct":3,"a":1,"b1":1},)js"
        R"js({"id":3,"text":"Câu “ba”","answers":["A","B","C","D"],"correct":2,"liet":1,"b1":1},)js"
        R"js({"id":4,"text":"Câu bốn","answers":["A","B"],"correct":2,"img":"img/q004.webp"},)js"
        R"js({"id":5,"text":"Câu năm","answers":["A","B","C"],"correct":1,"img":"img/q005.webp"},)js"
        R"js({"id":6,"text":"Câu sáu (5% + 1/2)","answers":["A","B"],"correct":1}];)js"
        "\n";
    EXPECT_EQ(dataFile(bank, r), expected);
}

TEST(BankData, OutputIsTheJsonOfTheInput) {
    const Rules r = fixtureRules();
    const json in = fixtureBank();
    const std::string file = dataFile(parseBank(in.dump(), r), r);
    // 17 is the length of the search text, so start lands on the opening bracket. The 2 taken off
    // the length drops the closing semicolon and the line feed, which leaves plain JSON to parse.
    const size_t start = file.find("window.QUESTIONS=") + 17;
    const json out = json::parse(file.substr(start, file.size() - start - 2));
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(out[i]["text"], in[i]["text"]);
        EXPECT_EQ(out[i]["answers"], in[i]["answers"]);
    }
}

// The rules here expect six records, yet dataFile accepts none: it formats what it is given and
// does not compare the number of records with the total.
TEST(BankData, EmptyBankGivesAnEmptyArray) {
    EXPECT_EQ(dataFile({}, fixtureRules()),
              std::string(kSourceComment) + "\nwindow.QUESTIONS=[];\n");
}

// A flag in the input is optional, but when present it must match the rules. Both 1 and true count
// as set and 0 as not set: record 1 is in liet and a, record 2 is not in liet. The FlagDiffers
// case below covers a mismatch.
TEST(BankData, FlagFieldsInTheInputMustAgreeWithTheRules) {
    const Rules r = fixtureRules();
    json in = fixtureBank();
    in[0]["liet"] = 1;
    in[0]["a"] = true;
    in[1]["liet"] = 0;
    EXPECT_NO_THROW(parseBank(in.dump(), r));
}

TEST(BankData, RefusesTextThatIsNotJson) {
    EXPECT_THROW(parseBank("[{\"id\":1,", fixtureRules()), BankError);
    // The byte C3 opens a two-byte UTF-8 sequence, but a quote follows it, so the text is invalid
    // even though its brackets close. As with the cut-off text above, the failure has to arrive as
    // a BankError.
    EXPECT_THROW(parseBank("[{\"id\":1,\"text\":\"\xC3\"}]", fixtureRules()), BankError);
}

struct Refusal {
    // Becomes the last part of the test's name, so googletest needs it to be unique and made of
    // letters and digits.
    const char* name;
    // Alters the bank, the rules or the file list in place, before parsing. Taking all three by
    // reference lets one table hold faults in any of them.
    std::function<void(json&, Rules&, std::vector<std::string>&)> fault;
    // Searched for as a part of the error text, so the full message may say more.
    const char* message;
};

// Test listings show the case's name, not the parameter's bytes.
void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

class BankRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(BankRefusal, NamesTheRecordAndTheRule) {
    json in = fixtureBank();
    Rules r = fixtureRules();
    auto files = fixtureFiles();
    GetParam().fault(in, r, files);
    try {
        // Both steps share one try block because a case passes whichever of them refuses it. An
        // exception of another type is not caught here and fails the test.
        checkBank(parseBank(in.dump(), r), r, files);
        // FAIL() returns from the test instead of throwing, so the handler below does not swallow
        // it.
        FAIL() << "accepted";
    } catch (const BankError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

using J = json&;
using R = Rules&;
using F = std::vector<std::string>&;

// Messages name the record's id, not its index: j[3] is record 4. The id faults are told apart by
// what is left. Erasing index 2 leaves a gap and reports record 3 as missing, erasing the last
// record leaves no gap and shows only in the total, and changing id 3 to 2 is reported as a repeat
// rather than a gap. Widening a set in the rules also upsets the chapter tallies, for example la
// as 1-2 gives two where one is expected, so the message about the record must not be lost behind
// the one about the count.
INSTANTIATE_TEST_SUITE_P(
    Faults, BankRefusal,
    testing::Values(
        Refusal{"Scalar", [](J j, R, F) { j = "["; }, "not a JSON array"},
        Refusal{"NotArray", [](J j, R, F) { j = json::object(); }, "not a JSON array"},
        Refusal{"Missing", [](J j, R, F) { j.erase(2); }, "record 3: is missing"},
        Refusal{"Short", [](J j, R, F) { j.erase(5); }, "holds 5 records, expected 6"},
        Refusal{"Twice", [](J j, R, F) { j[2]["id"] = 2; }, "record 2: id appears twice"},
        Refusal{"Order", [](J j, R, F) { std::swap(j[1], j[2]); }, "record 2: out of order"},
        Refusal{"Range", [](J j, R, F) { j[5]["id"] = 7; }, "record 7: id out of range"},
        Refusal{"IdText", [](J j, R, F) { j[0]["id"] = "1"; }, "position 1 has no integer id"},
        Refusal{"OneOption", [](J j, R, F) { j[1]["answers"] = {"A"}; }, "record 2: has 1 options"},
        Refusal{"FiveOptions",
                [](J j, R, F) {
                    // Record 3 passes with four options and records 1, 4 and 6 with two, so
                    // together with the one-option case this fixes the accepted range at two to
                    // four.
                    j[1]["answers"] = {"A", "B", "C", "D", "E"};
                },
                "record 2: has 5 options"},
        Refusal{"EmptyOption", [](J j, R, F) { j[1]["answers"][1] = ""; },
                "record 2: option 2 is empty"},
        Refusal{"RepeatedOption", [](J j, R, F) { j[2]["answers"][3] = "B"; },
                "record 3: option 4 repeats"},
        Refusal{"CorrectZero", [](J j, R, F) { j[0]["correct"] = 0; },
                "record 1: correct 0 is not an option number"},
        Refusal{"CorrectHigh", [](J j, R, F) { j[1]["correct"] = 4; },
                "record 2: correct 4 is not an option number (1..3)"},
        Refusal{"CorrectText", [](J j, R, F) { j[1]["correct"] = "2"; },
                "record 2: correct is not an integer"},
        Refusal{"EmptyText", [](J j, R, F) { j[3]["text"] = ""; }, "record 4: text is empty"},
        Refusal{"Backslash", [](J j, R, F) { j[3]["text"] = "a\\b"; },
                "record 4: text holds a backslash"},
        Refusal{"LineFeed", [](J j, R, F) { j[3]["answers"][0] = "a\nb"; },
                "record 4: option 1 holds a line break"},
        Refusal{"LineSeparator", [](J j, R, F) { j[3]["text"] = "a\u2028b"; },
                "record 4: text holds a line break"},
        Refusal{"Tab", [](J j, R, F) { j[3]["text"] = "a\tb"; },
                "record 4: text holds the control character U+0009"},
        Refusal{"Markup", [](J j, R, F) { j[3]["text"] = "a <b>b</b>"; },
                "record 4: text holds markup"},
        Refusal{"Chapter", [](J j, R, F) { j[3]["chapter"] = 2; }, "record 4: has a chapter field"},
        Refusal{"Unknown", [](J j, R, F) { j[3]["hint"] = "x"; },
                "record 4: unknown field \"hint\""},
        Refusal{"FlagDiffers", [](J j, R, F) { j[1]["liet"] = 1; },
                "record 2: flag liet differs from the exam rules"},
        Refusal{"ImgNotListed", [](J j, R, F) { j[5]["img"] = true; },
                "record 6: has img but is not on the list"},
        Refusal{"ImgMissing", [](J j, R, F) { j[3].erase("img"); },
                "record 4: lacks img but is on the list"},
        Refusal{"ImgNotBoolean", [](J j, R, F) { j[3]["img"] = "img/q004.webp"; },
                "record 4: img is not true or false"},
        Refusal{"FileMissing", [](J, R, F f) { f = {"q004.webp"}; },
                "record 5: illustration img/q005.webp is missing"},
        Refusal{"FileExtra", [](J, R, F f) { f.push_back("q006.webp"); },
                "img/q006.webp belongs to no illustrated record"},
        Refusal{"LaOutsideLb1", [](J, R r, F) { r.la = IdSet::parse("1-2", 6); },
                "record 2: flag la without lb1"},
        Refusal{"Lb1OutsideLiet", [](J, R r, F) { r.lb1 = IdSet::parse("1-2", 6); },
                "record 2: flag lb1 without liet"},
        Refusal{"AOutsideB1", [](J, R r, F) { r.a = IdSet::parse("1-2, 6", 6); },
                "record 6: flag a without b1"},
        Refusal{"Lb1OutsideB1",
                [](J, R r, F) {
                    // b1 loses id 1 while lb1 keeps it. a must shrink to 2 as well, or record 1
                    // would also break the rule that a lies within b1 and a different message
                    // could come first.
                    r.b1 = IdSet::parse("2-3", 6);
                    r.a = IdSet::parse("2", 6);
                    r.la = IdSet(6);
                },
                "record 1: flag lb1 without b1"},
        Refusal{"CriticalIllustrated", [](J, R r, F) { r.liet = IdSet::parse("1, 3, 5", 6); },
                "record 5: is a critical question with an illustration"},
        Refusal{"ChapterCount", [](J, R r, F) { r.counts[1].img = 1; },
                "chapter 2: 2 with img, expected 1"},
        Refusal{"ChapterFlagCount", [](J, R r, F) { r.counts[0].liet = 3; },
                "chapter 1: 2 with liet, expected 3"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });
