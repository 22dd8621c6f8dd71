// The explanations and tips: the checks on a small made-up bank, the data file, the folding the
// mark rule compares with, and the real content against the official bank.
#include "explaingen/explain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>

#include "bankgen/bank.h"
#include "common/text.h"
#include "tmpdir.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace vexaro;

namespace {

// Two chapters of three questions each.
const Rules& smallRules() {
    // Built on the first call and shared by reference afterwards; the const keeps one test from
    // changing the rules for the next.
    static const Rules r = [] {
        Rules x;
        x.total = 6;
        // Each chapter is its id, its first question and its last: chapter 2 holds questions 4 to
        // 6. The cases about a wrong chapter depend on this border between 3 and 4.
        x.chapters = {{1, 1, 3}, {2, 4, 6}};
        return x;
    }();
    return r;
}

// Question 3 is the odd one: its key is answer 2, “Đi tiếp”, and none of its options holds the
// words of the tip's mark. In the other five the mark is in answer 1, the key, and in no other
// option, so the unedited bank satisfies the mark rule. Ids start at 1 and follow the order of the
// vector, so question n sits at index n - 1.
std::vector<Question> smallBank() {
    std::vector<Question> bank;
    for (int id = 1; id <= 6; ++id) {
        bank.push_back(
            {id, "Câu " + std::to_string(id),
             id == 3 ? std::vector<std::string>{"Bấm còi", "Đi tiếp", "Quay đầu"}
                     : std::vector<std::string>{"Dừng lại, nhường đường", "Đi tiếp", "Bấm còi"},
             id == 3 ? 2 : 1, false});
    }
    return bank;
}

// At 72 characters this is above the minimum of 60, and it holds no markup, line break or answer
// number. A test that appends a sentence to it therefore breaks just the rule it is about.
const std::string kWhy = "Người lái xe phải dừng lại và nhường đường cho xe đi trên đường ưu tiên.";

// Chapter files of a content that passes; `fault` edits them before they are read.
Content load(const std::function<void(json&, json&)>& fault = {}) {
    // The files start as JSON values so that a fault can change a single field. The one tip
    // belongs to chapter 1 but names question 4 of chapter 2 as well, which the exception rules
    // below make use of.
    json ch1 = {{"explain", {{"1", kWhy}, {"2", kWhy}, {"3", kWhy}}},
                {"tips",
                 {{{"title", "Nhường đường"},
                   {"text", "Gặp biển này thì dừng lại."},
                   {"ids", {1, 4}},
                   {"mark", "DUNG LAI"}}}}};
    json ch2 = {{"explain", {{"4", kWhy}, {"5", kWhy}, {"6", kWhy}}}};
    // An empty function means no edit. The edit comes before dump(), so the parser meets the fault
    // as it would in a file's text.
    if (fault) fault(ch1, ch2);
    Content c;
    // Both files are read into the same Content, which is how a question explained in two chapters
    // can be noticed. The names given here are the ones the expected messages quote.
    parseChapterFile(ch1.dump(), "ch1.json", 1, c);
    parseChapterFile(ch2.dump(), "ch2.json", 2, c);
    return c;
}

std::string refusal(const std::function<void(json&, json&)>& fault,
                    const std::function<void(std::vector<Question>&)>& bankFault = {},
                    const std::string& spelling = "") {
    // The bank is built anew for each call, so an edit made by one case can't leak into the next.
    auto bank = smallBank();
    if (bankFault) bankFault(bank);
    try {
        Content c = load(fault);
        // The spelling list has to be in the Content before checkContent runs, as the check reads
        // it from there. An empty string leaves the list out.
        if (!spelling.empty()) parseSpellingFile(spelling, "spelling.json", c);
        checkContent(c, bank, smallRules());
    } catch (const ContentError& e) {
        // The message is the result, and an empty string stands for accepted content. Only
        // ContentError is caught, so an exception of an unrelated type fails the test instead of
        // passing for a refusal.
        return e.what();
    }
    return "";
}

// Question 5 of the small bank with other options and key.
std::function<void(std::vector<Question>&)> question5(std::vector<std::string> answers, int key) {
    // Captures by value, because the function runs after question5 has returned and its parameters
    // are gone.
    return [=](std::vector<Question>& bank) {
        // Index 4 is question 5. The id stays as it is, and so does the question's explanation,
        // which names no answer and so remains valid under another key.
        bank[4].answers = answers;
        bank[4].correct = key;
    };
}

std::function<void(json&, json&)> except(std::vector<int> ids) {
    // The first push_back turns the missing "except" field into a list. Numbers are added as
    // given, repeats included: except({5, 5}) makes two entries, which the duplicate cases need.
    return [=](json& ch1, json&) {
        for (int id : ids)
            ch1["tips"][0]["except"].push_back({{"id", id}, {"why", "Vì lý do riêng."}});
    };
}

}  // namespace

// Checks the layout of the output: two lines, each an assignment to a window variable, cut apart
// here so that the JSON in them can be parsed and compared by value.
TEST(Explain, GoodContentGivesBothTablesOfTheDataFile) {
    const Content c = load();
    checkContent(c, smallBank(), smallRules());
    const std::string file = explainFile(c);
    const size_t nl = file.find('\n');
    ASSERT_EQ(file.substr(0, 15), "window.EXPLAIN=");
    ASSERT_EQ(file.substr(nl + 1, 12), "window.TIPS=");
    // The prefix takes 15 bytes and the statement ends with one byte before the newline, so the
    // JSON is nl - 16 bytes long.
    const json explain = json::parse(file.substr(15, nl - 16));
    // The second prefix is 12 bytes and starts at nl + 1, so the JSON starts at nl + 13. The
    // length also leaves off the last two bytes of the file, the statement's end and its newline.
    const json tips = json::parse(file.substr(nl + 13, file.size() - nl - 15));
    EXPECT_EQ(explain.size(), 6u);
    // The 0 is the tip's position in the TIPS list, not a question number. Question 2 is named by
    // no tip, and its record has no "tips" field at all rather than an empty list.
    EXPECT_EQ(explain["1"], (json{{"why", kWhy}, {"tips", {0}}}));
    EXPECT_EQ(explain["2"], (json{{"why", kWhy}}));
    EXPECT_EQ(explain["4"]["tips"], json({0}));
    // "ch" is not in the source file; it comes from the chapter number passed to parseChapterFile.
    EXPECT_EQ(tips, (json{{{"title", "Nhường đường"},
                           {"text", "Gặp biển này thì dừng lại."},
                           {"ids", {1, 4}},
                           {"ch", 1},
                           {"mark", "DUNG LAI"}}}));
    EXPECT_NE(file.find("Người lái xe"), std::string::npos) << "UTF-8 kept as it is";
}

// Question 3 has key 2, so “đáp án 2” agrees with it. This is the counterpart of the refused case
// below, where the same question's text names answer 1.
TEST(Explain, AKeyNamedByItsOwnNumberPasses) {
    EXPECT_EQ(
        refusal([](json& ch1, json&) { ch1["explain"]["3"] = kWhy + " Vì vậy đáp án 2 là đúng."; }),
        "");
}

// One edit of the good content and the exact message it must lead to. The whole text is compared,
// so a change of wording in a message has to be made here too.
struct Case {
    const char* name;
    std::function<void(json&, json&)> fault;
    const char* message;
};

TEST(Explain, RefusedContentNamesTheQuestionAndTheRule) {
    const Case cases[] = {
        {"missing", [](json&, json& ch2) { ch2["explain"].erase("5"); },
         "question 5: has no explanation"},
        {"unknown id", [](json&, json& ch2) { ch2["explain"]["7"] = kWhy; },
         "question 7: is explained in ch2.json but the bank has no such question"},
        {"twice", [](json&, json& ch2) { ch2["explain"]["2"] = kWhy; },
         "question 2: is explained twice (ch1.json and ch2.json)"},
        {"wrong chapter",
         [](json& ch1, json& ch2) {
             // The explanation is moved, not copied: left in ch1 as well, question 3 would be
             // explained twice and break a different rule.
             ch1["explain"].erase("3");
             ch2["explain"]["3"] = kWhy;
         },
         "question 3: is explained in ch2.json, not in its chapter's ch1.json"},
        {"short", [](json& ch1, json&) { ch1["explain"]["1"] = "Quá ngắn."; },
         "question 1: the explanation has 9 characters (60 to 900 allowed)"},
        {"long", [](json& ch1, json&) { ch1["explain"]["1"] = std::string(901, 'a'); },
         "question 1: the explanation has 901 characters (60 to 900 allowed)"},
        {"markup", [](json& ch1, json&) { ch1["explain"]["1"] = kWhy + " <b>Nhớ</b>"; },
         "question 1: the explanation holds markup"},
        {"line break", [](json& ch1, json&) { ch1["explain"]["1"] = kWhy + "\nNhớ."; },
         "question 1: the explanation holds a line break"},
        {"another answer's number",
         [](json& ch1, json&) { ch1["explain"]["3"] = kWhy + " Đáp án số 1 sai."; },
         "question 3: the explanation names answer 1, but the key is 2"},
        {"mark not in the answer",
         [](json& ch1, json&) {
             // Question 1 has the mark in its key and passes; question 3 has the key “Đi tiếp”, so
             // the message must name 3.
             ch1["tips"][0]["ids"] = {1, 3};
         },
         "tip “Nhường đường” in ch1.json: the mark “DUNG LAI” is not in the correct answer of "
         "question 3 (“Đi tiếp”)"},
        {"tip names an unknown question",
         [](json& ch1, json&) {
             // The small bank ends at question 6, so 9 is unknown.
             ch1["tips"][0]["ids"] = {1, 9};
         },
         "tip “Nhường đường” in ch1.json: names question 9, which the bank does not hold"},
        {"tip names a question twice",
         [](json& ch1, json&) {
             ch1["tips"][0]["ids"] = {1, 1};
         },
         "tip “Nhường đường” in ch1.json: names question 1 twice"},
        {"tip without a title", [](json& ch1, json&) { ch1["tips"][0]["title"] = ""; },
         "tip “” in ch1.json: the title is empty"},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.fault), c.message) << c.name;
}

// These faults are found while a file is being read: load() alone has to throw, without a bank and
// without checkContent.
TEST(Explain, RefusedFilesNameTheFileAndTheRule) {
    const Case cases[] = {
        {"unknown field", [](json& ch1, json&) { ch1["notes"] = "x"; },
         "ch1.json: unknown field \"notes\""},
        {"key not a number", [](json& ch1, json&) { ch1["explain"]["01"] = kWhy; },
         "ch1.json: explain key \"01\" is not a question number"},
        {"ids not a list", [](json& ch1, json&) { ch1["tips"][0]["ids"] = "1"; },
         "ch1.json tip 1: ids is not a list of questions"},
        {"empty mark", [](json& ch1, json&) { ch1["tips"][0]["mark"] = ""; },
         "ch1.json tip 1: mark is empty"},
        {"exception not an id and a reason",
         [](json& ch1, json&) {
             // The outer braces make the list and the inner ones a single object, which has an id
             // but lacks the reason.
             ch1["tips"][0]["except"] = {{{"id", 3}}};
         },
         "ch1.json tip 1: except holds {\"id\":3}, not {\"id\", \"why\"}"},
    };
    for (const Case& c : cases) {
        try {
            load(c.fault);
            // Without this line a file that is wrongly accepted would pass the test silently,
            // since the only comparison is in the catch block.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ContentError& e) {
            // Wrapped in std::string so that the texts are compared; two C strings would be
            // compared by address.
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
    }
    Content into;
    try {
        // Written as raw text because a json object holds a key only once, so load() and a fault
        // could not produce the repeat.
        parseChapterFile(R"({"explain": {"1": "a", "1": "b"}})", "ch1.json", 1, into);
        ADD_FAILURE() << "a repeated key was accepted";
    } catch (const ContentError& e) {
        EXPECT_EQ(std::string(e.what()), "ch1.json: repeats the key \"1\"");
    }
}

// The mark is held against questions the tip does not name: question 5 is not among its ids 1 and
// 4, yet it can get the tip refused. An exception excuses such a question, but only while it is
// really needed.
TEST(Explain, AMarkMustPickTheKeyAcrossTheWholeBank) {
    // The key is “Đi tiếp” and the mark is in answer 2 alone, so following the mark leads to a
    // wrong answer.
    const auto wrongOnly = question5({"Đi tiếp", "Dừng lại ngay"}, 1);
    // The mark is in the key and in answer 2, so it can't tell the two apart.
    const auto keyAndWrong =
        question5({"Dừng lại, nhường đường", "Bấm còi rồi dừng lại", "Đi tiếp"}, 1);
    const std::string tip = "tip “Nhường đường” in ch1.json: ";
    struct {
        const char* name;
        std::function<void(json&, json&)> fault;
        std::function<void(std::vector<Question>&)> bank;
        std::string message;
    } cases[] = {
        {"in the key only", {}, question5({"Đi tiếp", "Dừng lại"}, 2), ""},
        {"in a wrong option only",
         {},
         wrongOnly,
         tip + "the mark “DUNG LAI” is in answer 2 of question 5, whose key is 1: the rule picks a "
               "wrong answer"},
        {"in the key and a wrong option",
         {},
         keyAndWrong,
         tip + "the mark “DUNG LAI” is in answers 1 and 2 of question 5, whose key is 1: the rule "
               "does not decide"},
        {"wrong option only, excepted", except({5}), wrongOnly, ""},
        {"key and a wrong option, excepted", except({5}), keyAndWrong, ""},
        {"exception without the mark",
         except({3}),
         {},
         tip + "lists question 3 as an exception, but no option of it holds the mark (stale)"},
        {"exception the mark decides",
         except({2}),
         {},
         tip + "lists question 2 as an exception, but the mark picks its key (stale)"},
        {"exception of an unknown question",
         except({9}),
         {},
         tip + "lists question 9 as an exception, but the bank does not hold it"},
        {"exception twice", except({5, 5}), wrongOnly,
         tip + "lists question 5 as an exception twice"},
        {"more exceptions than questions",
         [](json& ch1, json& ch2) {
             // Three exceptions against the two questions the tip names, 1 and 4.
             except({5, 6, 2})(ch1, ch2);
         },
         [](std::vector<Question>& bank) {
             // Indices 4, 5 and 1 are questions 5, 6 and 2. Their key stays 1 while the mark moves
             // to answer 2, so each exception is justified by itself and only their number is left
             // to be refused.
             for (int i : {4, 5, 1}) bank[i].answers = {"Đi tiếp", "Dừng lại"};
         },
         tip + "has more exceptions (3) than questions (2): the rule is no rule, drop the mark"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.fault, c.bank), c.message) << c.name;

    // The data file carries the exceptions with their reasons.
    const std::string file = explainFile(load(except({5})));
    EXPECT_NE(file.find(R"("except":[{"id":5,"why":"Vì lý do riêng."}])"), std::string::npos);
}

// A tip without a mark lists the questions of its topic where its words do not hold.
TEST(Explain, ATipWithoutAMarkListsExceptionsOfItsTopic) {
    const auto noMark = [](std::vector<int> ids) {
        return [=](json& ch1, json& ch2) {
            // With no mark there is nothing to search the options for, so whether an exception is
            // allowed depends on the tip's ids and chapter instead.
            ch1["tips"][0].erase("mark");
            except(ids)(ch1, ch2);
        };
    };
    const std::string tip = "tip “Nhường đường” in ch1.json: ";
    struct {
        const char* name;
        // The questions listed as exceptions. The tip is of chapter 1 and names 1 and 4, so 3 is
        // allowed by its chapter, 4 by the ids, and 5 by neither. In the last case 1, 2 and 3 are
        // all allowed, and only the count, 3 against 2, is refused.
        std::vector<int> ids;
        std::string message;
    } cases[] = {
        {"a question of its chapter", {3}, ""},
        {"one of its questions in another chapter", {4}, ""},
        {"another chapter's question",
         {5},
         tip + "lists question 5 as an exception, but it is neither one of its questions nor of "
               "its chapter"},
        {"unknown question",
         {9},
         tip + "lists question 9 as an exception, but the bank does not hold it"},
        {"twice", {3, 3}, tip + "lists question 3 as an exception twice"},
        {"more exceptions than questions",
         {1, 2, 3},
         tip + "has more exceptions (3) than questions (2): the rule is no rule"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(noMark(c.ids)), c.message) << c.name;
    const std::string file = explainFile(load(noMark({3})));
    EXPECT_NE(file.find(R"("except":[{"id":3,"why":"Vì lý do riêng."}])"), std::string::npos);
}

// A listed spelling is matched as whole words without regard to case, and is excused where the
// bank itself uses it: for an explanation, in its own question; for a tip, in a question it names.
TEST(Explain, MisspellingsAreRefusedUnlessTheBankWritesThem) {
    const std::string list =
        R"({"words": [{"wrong": "giải phân cách", "right": "dải phân cách"},
                      {"wrong": "xi nhan", "right": "tín hiệu rẽ"}]})";
    // Question 2 is used because the tip does not name it and bankSays does not touch it.
    const auto explain2 = [](std::string text) {
        return [=](json& ch1, json&) { ch1["explain"]["2"] = kWhy + " " + text; };
    };
    const auto tipText = [](std::string text) {
        return [=](json& ch1, json&) { ch1["tips"][0]["text"] = text; };
    };
    // Puts the word into answer 2 of question 1. That excuses the explanation of question 1 and
    // also the tip, whose ids include 1, but not the explanation of question 2.
    const auto bankSays = [](std::vector<Question>& bank) { bank[0].answers[1] = "Bật xi nhan"; };
    struct {
        const char* name;
        std::function<void(json&, json&)> fault;
        std::function<void(std::vector<Question>&)> bank;
        std::string message;
    } cases[] = {
        {"explanation",
         explain2("Đi sát giải phân cách."),
         {},
         "question 2: the explanation writes “giải phân cách”; the bank's term is “dải phân cách”"},
        {"any case, no accents",
         explain2("Bật XI NHAN trái."),
         {},
         "question 2: the explanation writes “xi nhan”; the bank's term is “tín hiệu rẽ”"},
        {"inside other words", explain2("Gọi taxi nhanh, đi dải phân cách."), {}, ""},
        {"the question's own word",
         [](json& ch1, json&) { ch1["explain"]["1"] = kWhy + " Bật xi nhan."; }, bankSays, ""},
        {"another question's word", explain2("Bật xi nhan."), bankSays,
         "question 2: the explanation writes “xi nhan”; the bank's term is “tín hiệu rẽ”"},
        {"tip",
         tipText("Bật xi nhan rồi dừng lại."),
         {},
         "tip “Nhường đường” in ch1.json: writes “xi nhan”; the bank's term is “tín hiệu rẽ”"},
        {"tip of a question with the word", tipText("Bật xi nhan rồi dừng lại."), bankSays, ""},
    };
    // “taxi nhanh” contains the letters of “xi nhan” but passes, since the match has to begin and
    // end at word borders.
    for (const auto& c : cases) EXPECT_EQ(refusal(c.fault, c.bank, list), c.message) << c.name;

    // The first pair is refused because both sides fold to “xi nhan”: a comparison that ignores
    // accents and case would then flag the right spelling too.
    const std::pair<const char*, const char*> files[] = {
        {R"({"words": [{"wrong": "Xi nhan", "right": "xi nhàn"}]})",
         "spelling.json: “Xi nhan” and “xi nhàn” differ only in accents or case"},
        {R"({"words": [{"wrong": "xi nhan"}]})",
         "spelling.json: words holds {\"wrong\":\"xi nhan\"}, not {\"wrong\", \"right\"}"},
        {R"({"words": [{"wrong": "", "right": "x"}]})", "spelling.json: words holds an empty text"},
        {R"(["xi nhan"])", "spelling.json: is not {\"words\": [...]}"},
    };
    for (const auto& [text, message] : files) {
        Content c;
        try {
            parseSpellingFile(text, "spelling.json", c);
            ADD_FAILURE() << text << ": accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), message) << text;
        }
    }
}

TEST(Explain, FoldingDropsCaseAndVietnameseMarks) {
    // Digits, full stops and curly quotes come through unchanged. The last input is a plain e
    // followed by a separate accent character, which has to vanish just as the accent in a
    // single-character letter does.
    const std::pair<const char*, const char*> cases[] = {
        {"Dừng lại", "dung lai"},     {"ĐƯỜNG ƯU TIÊN", "duong uu tien"},
        {"Xe ô tô", "xe o to"},       {"Biển P.102 “Cấm”", "bien p.102 “cam”"},
        {"Nghiêm cấm", "nghiem cam"}, {"Ỷ Ỵ ỹ", "y y y"},
        {"e\xCC\x81", "e"},  // "é" written with a combining acute accent
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(fold(in), out) << in;
}

TEST(RealContent, EveryOfficialQuestionIsExplainedAndEveryTipHolds) {
    const char* env = std::getenv("VEXARO_BANK");
    // An empty variable counts as unset, so the path built in at compile time is used for both.
    const fs::path dir = env && *env ? fs::path(env) : fs::path(VEXARO_DEFAULT_BANK);
    if (!fs::exists(dir / "questions.json")) GTEST_SKIP() << "no bank at " << dir;
    const Rules& rules = officialRules();
    const auto bank = parseBank(readFile(dir / "questions.json"), rules);
    Content c;
    for (const Chapter& ch : rules.chapters) {
        const std::string name = "ch" + std::to_string(ch.id) + ".json";
        // The files ch1.json, ch2.json and so on are read into one Content, with each chapter's id
        // taken from the rules. checkContent needs them all, as it asks for an explanation of
        // every question.
        parseChapterFile(readFile(fs::path(VEXARO_REPO) / "content/explain" / name), name, ch.id,
                         c);
    }
    parseSpellingFile(readFile(fs::path(VEXARO_REPO) / "content/spelling.json"), "spelling.json",
                      c);
    // An empty list would make the spelling check pass without looking at anything.
    EXPECT_FALSE(c.spelling.empty());
    // Reports a broken rule by throwing, which fails the test with the message that names the
    // question or tip.
    checkContent(c, bank, rules);
    EXPECT_EQ(c.why.size(), 600u);
    EXPECT_GE(c.tips.size(), 20u);
    // A set, so a question named by several tips counts once towards the 150.
    std::set<int> covered;
    for (const Tip& t : c.tips) covered.insert(t.ids.begin(), t.ids.end());
    EXPECT_GE(covered.size(), 150u);
}

TEST(ExplaingenRun, ARefusedContentLeavesTheDataFileAsItWas) {
    const char* env = std::getenv("VEXARO_BANK");
    const fs::path bank = env && *env ? fs::path(env) : fs::path(VEXARO_DEFAULT_BANK);
    if (!fs::exists(bank / "questions.json")) GTEST_SKIP() << "no bank at " << bank;
    TmpDir dir;
    // A known content that any write to the data file would replace.
    dir.write("site/data/explain.js", "old");
    // Nine characters, below the minimum of 60. The other questions have no explanation either,
    // but the message expected below is the one about this text.
    dir.write("content/ch1.json", R"({"explain": {"1": "Quá ngắn."}})");
    const fs::path err = dir.path() / "stderr.txt";
    // Runs the built program as a separate process. Its error output goes to a file in the
    // temporary directory so that the exact text can be compared.
    const std::string cmd = std::string(VEXARO_EXPLAINGEN) + " --content " +
                            (dir.path() / "content").string() + " --bank " + bank.string() +
                            " --out " + (dir.path() / "site").string() + " 2>" + err.string();
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_EQ(readFile(err),
              "explaingen: the explanations break a rule: question 1: the explanation has 9 "
              "characters (60 to 900 allowed)\n");
    EXPECT_EQ(readFile(dir.path() / "site/data/explain.js"), "old");
}
