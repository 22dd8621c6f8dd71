/*
 * Turns the JSON text of the bank into Question records, checks them against the exam rules and
 * writes them out as a script. parseBank checks each record by itself, checkBank then compares the
 * whole bank with the rules and the image files, and dataFile only writes, so it relies on both
 * having passed. Exam flags are not kept in a Question: flags in the input are merely compared
 * with Rules, and those in the output are taken from Rules. A broken rule ends the work at once
 * with a BankError.
 */
#include "bankgen/bank.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "common/text.h"

namespace vexaro {

using nlohmann::json;

const char* const kSourceComment =
    "/* Bộ 600 câu hỏi sát hạch lái xe cơ giới đường bộ – Cục CSGT (CV 2262/CSGT-P5, "
    "07/5/2025) */";

namespace {

// The flag fields a record may carry; dataFile also writes the flags in this order.
const char* const kFlagNames[] = {"liet", "a", "b1", "la", "lb1"};

// Any name not tested here ends up as lb1, so pass only names from kFlagNames, and add a branch
// when adding a name.
const IdSet& flagSet(const Rules& r, const std::string& name) {
    if (name == "liet") return r.liet;
    if (name == "a") return r.a;
    if (name == "b1") return r.b1;
    if (name == "la") return r.la;
    return r.lb1;
}

// Callers go on to use iterators and values they have just tested, so this must not return.
[[noreturn]] void fail(int id, const std::string& rule) {
    throw BankError("record " + std::to_string(id) + ": " + rule);
}

// Lets a flag be written as 1 or true. Null, false, 0 and "" count as unset; arrays and objects
// count as set, even when empty.
bool truthy(const json& v) {
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) return !v.get<std::string>().empty();
    return true;
}

// A text goes into the data file with no escape but \" so it must hold no backslash, no control
// character and no line break, nor markup.
void checkText(int id, const std::string& where, const std::string& s) {
    // An empty result means the text is acceptable; otherwise it is the end of the error message.
    const std::string fault = textFault(s);
    if (!fault.empty()) fail(id, where + " " + fault);
}

int intField(const json& rec, const char* name, int id) {
    auto it = rec.find(name);
    if (it == rec.end()) fail(id, std::string("has no ") + name);
    if (!it->is_number_integer()) fail(id, std::string(name) + " is not an integer");
    long long v = it->get<long long>();
    // The bound is tested while the value is still a long long, so the cast to int loses nothing.
    if (v < -1000000 || v > 1000000) fail(id, std::string(name) + " is out of range");
    return static_cast<int>(v);
}

Question parseRecord(const json& rec, size_t pos, const Rules& rules) {
    if (!rec.is_object())
        throw BankError("record at position " + std::to_string(pos + 1) + " is not an object");
    Question q;
    // Until the id is known, an error can name the record only by its position, counted from 1.
    auto idIt = rec.find("id");
    if (idIt == rec.end() || !idIt->is_number_integer())
        throw BankError("record at position " + std::to_string(pos + 1) + " has no integer id");
    // The real id is not known yet, so 0 is passed for the message: an id of 2000000 is reported
    // as record 0, whereas 601 passes here and is refused below under its own number.
    q.id = intField(rec, "id", 0);
    const int id = q.id;
    if (id < 1 || id > rules.total) fail(id, "id out of range 1.." + std::to_string(rules.total));

    // Goes through the fields that are present, so a misspelt name is refused instead of ignored.
    for (auto it = rec.begin(); it != rec.end(); ++it) {
        const std::string& k = it.key();
        if (k == "id" || k == "text" || k == "answers" || k == "correct" || k == "img") continue;
        if (k == "chapter") fail(id, "has a chapter field (the chapter follows from the id)");
        if (std::find(std::begin(kFlagNames), std::end(kFlagNames), k) != std::end(kFlagNames)) {
            // A flag that is present must agree with the rules: "liet": 1 passes on id 19 but
            // fails on id 29, which is not in that set. A flag that is left out is not compared
            // here; dataFile writes it from the rules anyway.
            if (truthy(*it) != flagSet(rules, k).has(id))
                fail(id, "flag " + k + " differs from the exam rules");
            continue;
        }
        fail(id, "unknown field \"" + k + "\"");
    }

    auto text = rec.find("text");
    if (text == rec.end() || !text->is_string()) fail(id, "has no text");
    q.text = text->get<std::string>();
    checkText(id, "text", q.text);

    auto answers = rec.find("answers");
    if (answers == rec.end() || !answers->is_array()) fail(id, "has no answers list");
    if (answers->size() < 2 || answers->size() > 4)
        fail(id, "has " + std::to_string(answers->size()) + " options (2 to 4 allowed)");
    std::set<std::string> seen;
    for (size_t k = 0; k < answers->size(); ++k) {
        const json& a = (*answers)[k];
        const std::string where = "option " + std::to_string(k + 1);
        if (!a.is_string()) fail(id, where + " is not a text");
        q.answers.push_back(a.get<std::string>());
        checkText(id, where, q.answers.back());
        // insert reports false for a text already in the set; only exact repeats count.
        if (!seen.insert(q.answers.back()).second) fail(id, where + " repeats an earlier option");
    }

    q.correct = intField(rec, "correct", id);
    // Counted from 1: with three options, 1 to 3 are allowed and 0 is refused.
    if (q.correct < 1 || q.correct > static_cast<int>(q.answers.size()))
        fail(id, "correct " + std::to_string(q.correct) + " is not an option number (1.." +
                     std::to_string(q.answers.size()) + ")");

    auto img = rec.find("img");
    // The field is optional, and leaving it out means no illustration.
    if (img != rec.end()) {
        if (!img->is_boolean()) fail(id, "img is not true or false");
        q.img = img->get<bool>();
    }
    return q;
}

// Writes a checked text as a JSON string: the only escape is \" (checkText refused the rest).
void putText(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (c == '"') out += '\\';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string imageName(int id) {
    // An int prints as at most 11 characters, so with the q, the ending and the null at most 18
    // bytes are used. Ids below 100 are padded with zeros to three digits.
    char name[24];
    std::snprintf(name, sizeof name, "q%03d.webp", id);
    return name;
}

std::vector<Question> parseBank(const std::string& text, const Rules& rules) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw BankError(std::string("questions.json is not valid JSON: ") + e.what());
    }
    if (!doc.is_array()) throw BankError("questions.json is not a JSON array");
    std::vector<Question> bank;
    bank.reserve(doc.size());
    // One slot more than the total lets an id serve as the index; parseRecord has already limited
    // it to 1..total.
    std::vector<bool> seen(static_cast<size_t>(rules.total) + 1, false);
    for (size_t i = 0; i < doc.size(); ++i) {
        Question q = parseRecord(doc[i], i, rules);
        // Tested before the order, so that a repeated id is reported as a repeat.
        if (seen[q.id]) fail(q.id, "id appears twice");
        seen[q.id] = true;
        // Gaps are let through here and found by checkBank.
        if (!bank.empty() && q.id < bank.back().id)
            fail(q.id, "out of order (after record " + std::to_string(bank.back().id) +
                           "; ids must ascend)");
        bank.push_back(std::move(q));
    }
    return bank;
}

void checkBank(const std::vector<Question>& bank, const Rules& r,
               const std::vector<std::string>& imageFiles) {
    // The exam rules themselves.
    struct Inclusion {
        const char *inner, *outer;
    };
    for (const Inclusion& inc :
         {Inclusion{"la", "lb1"}, Inclusion{"lb1", "liet"}, Inclusion{"la", "a"},
          Inclusion{"a", "b1"}, Inclusion{"lb1", "b1"}}) {
        // firstOutside gives 0 when the inner set lies inside the outer one, and ids start at 1,
        // so 0 can stand for no fault.
        if (int id = flagSet(r, inc.inner).firstOutside(flagSet(r, inc.outer)))
            fail(id, std::string("flag ") + inc.inner + " without " + inc.outer + " (" + inc.inner +
                         " must lie inside " + inc.outer + ")");
    }

    // Every id once, ascending (parseBank refused repeats and disorder), none missing.
    for (size_t i = 0; i < bank.size(); ++i) {
        // As the ids ascend, the first mismatch marks the first gap: with 1, 2, 4 the third record
        // should be 3, and 3 is reported missing.
        if (bank[i].id != static_cast<int>(i) + 1) fail(static_cast<int>(i) + 1, "is missing");
    }
    // Catches records missing at the end, which the loop cannot see: ids 1 to 599 all match their
    // positions.
    if (static_cast<int>(bank.size()) != r.total)
        throw BankError("questions.json holds " + std::to_string(bank.size()) +
                        " records, expected " + std::to_string(r.total));

    std::set<std::string> files(imageFiles.begin(), imageFiles.end());
    std::set<std::string> named;
    for (const Question& q : bank) {
        // The bank and the rules must agree both ways, neither an extra illustration nor a lacking
        // one.
        if (q.img != r.img.has(q.id))
            fail(q.id, q.img ? "has img but is not on the list of illustrated questions"
                             : "lacks img but is on the list of illustrated questions");
        if (!q.img) continue;
        if (r.liet.has(q.id) || r.la.has(q.id) || r.lb1.has(q.id))
            fail(q.id, "is a critical question with an illustration");
        const std::string name = imageName(q.id);
        if (!files.count(name)) fail(q.id, "illustration img/" + name + " is missing");
        named.insert(name);
    }
    // Each illustrated record has found its file by now, so a file whose name was not collected is
    // a stray one.
    for (const std::string& f : files) {
        if (!named.count(f)) throw BankError("img/" + f + " belongs to no illustrated record");
    }

    for (size_t c = 0; c < r.chapters.size(); ++c) {
        const Chapter& ch = r.chapters[c];
        // Counts are matched to chapters by position; at() throws if there are fewer counts than
        // chapters.
        const ChapterCounts& want = r.counts.at(c);
        int records = 0, img = 0;
        for (const Question& q : bank) {
            // Both ends of a chapter belong to it.
            if (q.id < ch.from || q.id > ch.to) continue;
            ++records;
            img += q.img ? 1 : 0;
        }
        struct Row {
            const char* what;
            int got, want;
        };
        // The first two rows count records of the bank. The other five count ids in the rules' own
        // sets, so they catch a slip in the id lists.
        for (const Row& row :
             {Row{"records", records, want.records}, Row{"with img", img, want.img},
              Row{"with a", r.a.countIn(ch.from, ch.to), want.a},
              Row{"with b1", r.b1.countIn(ch.from, ch.to), want.b1},
              Row{"with liet", r.liet.countIn(ch.from, ch.to), want.liet},
              Row{"with la", r.la.countIn(ch.from, ch.to), want.la},
              Row{"with lb1", r.lb1.countIn(ch.from, ch.to), want.lb1}}) {
            if (row.got != row.want)
                throw BankError("chapter " + std::to_string(ch.id) + ": " +
                                std::to_string(row.got) + " " + row.what + ", expected " +
                                std::to_string(row.want));
        }
    }
}

std::string dataFile(const std::vector<Question>& bank, const Rules& r) {
    // The comment is the first line and the whole array the second; the texts add no line ends,
    // because checkText refused them.
    std::string out = kSourceComment;
    out += "\nwindow.QUESTIONS=[";
    for (size_t i = 0; i < bank.size(); ++i) {
        const Question& q = bank[i];
        if (i) out += ',';
        out += "{\"id\":" + std::to_string(q.id) + ",\"text\":";
        putText(out, q.text);
        out += ",\"answers\":[";
        for (size_t k = 0; k < q.answers.size(); ++k) {
            if (k) out += ',';
            putText(out, q.answers[k]);
        }
        out += "],\"correct\":" + std::to_string(q.correct);
        // The page gets a path instead of true, and no field at all without an illustration.
        if (q.img) out += ",\"img\":\"img/" + imageName(q.id) + "\"";
        for (const char* flag : kFlagNames) {
            // Only flags that are set are written, as 1. Id 19 is in all five sets and ends with
            // "liet":1,"a":1,"b1":1,"la":1,"lb1":1.
            if (flagSet(r, flag).has(q.id)) out += std::string(",\"") + flag + "\":1";
        }
        out += '}';
    }
    out += "];\n";
    return out;
}

}  // namespace vexaro
