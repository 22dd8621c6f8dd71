/*
 * Reads explanations, tips and known misspellings from JSON, checks them against the question bank
 * and turns them into a script that sets two global values. The two parse functions add to one
 * Content, so all files must be read before checkContent, which demands an explanation for every
 * question. explainFile does no checking of its own and relies on that earlier pass. Words are
 * compared in folded form, so accents and case make no difference. The first broken rule throws a
 * ContentError, which ends the work at that point.
 */
#include "explaingen/explain.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "common/text.h"

namespace vexaro {

using nlohmann::json;

namespace {

// Every rule broken in these functions is reported here as "place: rule". Since it never returns,
// the code after a failed test can rely on the tested condition.
[[noreturn]] void fail(const std::string& where, const std::string& rule) {
    throw ContentError(where + ": " + rule);
}

std::string question(int id) {
    return "question " + std::to_string(id);
}

std::string tipName(const Tip& t, const std::string& file) {
    return "tip \u201c" + t.title + "\u201d in " + file;
}

void checkTextRules(const std::string& where, const std::string& what, const std::string& s,
                    size_t min, size_t max) {
    // Faults are looked for first, so an empty text is reported as empty and not as too short. The
    // limits are inclusive and count code points, not bytes.
    const std::string fault = textFault(s);
    if (!fault.empty()) fail(where, what + " " + fault);
    const size_t n = charCount(s);
    if (n < min || n > max)
        fail(where, what + " has " + std::to_string(n) + " characters (" + std::to_string(min) +
                        " to " + std::to_string(max) + " allowed)");
}

// A JSON object may not repeat a key: nlohmann keeps the last silently, so count them.
json parseStrict(const std::string& text, const std::string& name) {
    // One set of seen keys per nesting depth. Arrays take up a depth as well: the root object
    // starts at 0, the tips list at 1 and each tip at 2, so the set between them stays empty.
    std::vector<std::set<std::string>> keys;
    std::string repeated;
    json::parser_callback_t cb = [&](int depth, json::parse_event_t ev, json& parsed) {
        if (ev == json::parse_event_t::object_start) {
            // The resize drops the sets of deeper objects that have ended, and the clear forgets
            // the previous object at this depth. Without it, the second tip's "title" would count
            // as a repeat of the first one's.
            keys.resize(static_cast<size_t>(depth) + 1);
            keys[depth].clear();
        } else if (ev == json::parse_event_t::key && depth >= 1 &&
                   static_cast<size_t>(depth) <= keys.size()) {
            const std::string k = parsed.get<std::string>();
            // Keys are reported one level deeper than the start of their object, hence depth - 1.
            // Only the first repeated key is kept, and it is reported once parsing has ended.
            if (!keys[depth - 1].insert(k).second && repeated.empty()) repeated = k;
        }
        return true;
    };
    json doc;
    try {
        doc = json::parse(text, cb);
    } catch (const json::parse_error& e) {
        fail(name, std::string("is not valid JSON: ") + e.what());
    }
    if (!repeated.empty()) fail(name, "repeats the key \"" + repeated + "\"");
    return doc;
}

bool wordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether the folded text `f` holds the folded words `w` as whole words.
bool holdsWords(const std::string& f, const std::string& w) {
    // A hit inside a longer word is passed over and the search goes on one byte later: for "xe" in
    // "xem xe", the hit at 0 fails because m follows, and the one at 4 counts. Testing ASCII
    // letters is enough, as fold has already turned Vietnamese letters into them.
    for (size_t at = f.find(w); at != std::string::npos; at = f.find(w, at + 1)) {
        const bool before = at == 0 || !wordChar(f[at - 1]);
        const bool after = at + w.size() == f.size() || !wordChar(f[at + w.size()]);
        if (before && after) return true;
    }
    return false;
}

// The folded question text and options, joined so that no word runs across two of them.
std::string foldedQuestion(const Question& q) {
    std::string s = fold(q.text);
    for (const std::string& a : q.answers) s += " | " + fold(a);
    return s;
}

// Joins the numbers for a message: {1} gives "answer 1", {1, 3} gives "answers 1 and 3", {1, 2, 4}
// gives "answers 1, 2 and 4".
std::string answerList(const std::vector<int>& n) {
    std::string s = n.size() == 1 ? "answer " : "answers ";
    for (size_t i = 0; i < n.size(); ++i)
        s += (i ? i + 1 == n.size() ? " and " : ", " : "") + std::to_string(n[i]);
    return s;
}

int questionId(const std::string& key, const std::string& name) {
    // Four digits at most keep stoi in range. A leading zero is refused because "7" and "07" would
    // be different keys for the same question, which the test for repeated keys cannot notice.
    const bool digits =
        !key.empty() && key.size() <= 4 && key[0] != '0' &&
        std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) fail(name, "explain key \"" + key + "\" is not a question number");
    return std::stoi(key);
}

}  // namespace

// Adds one chapter's file to `into`, which may already hold other chapters. `name` is kept as the
// source of each explanation, and checkContent compares it with "ch" + chapter id + ".json", so it
// must be the bare file name. A failure leaves the entries read before it in `into`.
void parseChapterFile(const std::string& text, const std::string& name, int chapter,
                      Content& into) {
    const json doc = parseStrict(text, name);
    if (!doc.is_object()) fail(name, "is not a JSON object");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "explain" && it.key() != "tips")
            fail(name, "unknown field \"" + it.key() + "\"");
    }
    auto ex = doc.find("explain");
    if (ex == doc.end() || !ex->is_object()) fail(name, "has no explain object");
    for (auto it = ex->begin(); it != ex->end(); ++it) {
        const int id = questionId(it.key(), name);
        if (!it->is_string()) fail(question(id), "the explanation in " + name + " is not a text");
        // parseStrict has ruled out repeats within a file, so this finds a question explained in
        // two files. source is set together with why, so an explained id has its file name for the
        // message.
        if (into.why.count(id))
            fail(question(id), "is explained twice (" + into.source[id] + " and " + name + ")");
        into.why[id] = it->get<std::string>();
        into.source[id] = name;
    }
    auto tips = doc.find("tips");
    // A chapter may do without tips, but not without the explain object.
    if (tips == doc.end()) return;
    if (!tips->is_array()) fail(name, "tips is not a list");
    for (size_t i = 0; i < tips->size(); ++i) {
        const json& t = (*tips)[i];
        const std::string where = name + " tip " + std::to_string(i + 1);
        if (!t.is_object()) fail(where, "is not an object");
        // A missing title or text is not noticed here: the field stays empty and checkContent
        // refuses it later. Unknown fields fail at once, so a misspelled name cannot pass as an
        // absent one.
        Tip tip;
        tip.chapter = chapter;
        for (auto it = t.begin(); it != t.end(); ++it) {
            const std::string& k = it.key();
            if (k == "title" || k == "text" || k == "mark") {
                if (!it->is_string()) fail(where, k + " is not a text");
                (k == "title"  ? tip.title
                 : k == "text" ? tip.text
                               : tip.mark) = it->get<std::string>();
            } else if (k == "except") {
                if (!it->is_array()) fail(where, "except is not a list");
                for (const json& e : *it) {
                    // The order of these tests matters: operator[] on a const object needs an
                    // existing key, and get needs the right type. Size 2 with both keys present
                    // leaves no room for other fields. The range is checked as long long before
                    // the value is narrowed to int.
                    const bool ok = e.is_object() && e.size() == 2 && e.contains("id") &&
                                    e["id"].is_number_integer() && e["id"].get<long long>() >= 1 &&
                                    e["id"].get<long long>() <= 9999 && e.contains("why") &&
                                    e["why"].is_string();
                    if (!ok) fail(where, "except holds " + e.dump() + ", not {\"id\", \"why\"}");
                    tip.except.push_back({e["id"].get<int>(), e["why"].get<std::string>()});
                }
            } else if (k == "ids") {
                if (!it->is_array() || it->empty()) fail(where, "ids is not a list of questions");
                for (const json& v : *it) {
                    if (!v.is_number_integer() || v.get<long long>() < 1 ||
                        v.get<long long>() > 9999)
                        fail(where, "ids holds " + v.dump() + ", not a question number");
                    tip.ids.push_back(v.get<int>());
                }
            } else {
                fail(where, "unknown field \"" + k + "\"");
            }
        }
        // Later steps read an empty mark as "no mark", so one that is written out but empty must
        // be stopped here, where the difference is still visible.
        if (t.contains("mark") && tip.mark.empty()) fail(where, "mark is empty");
        // An empty list was refused above, so this catches a tip without the field.
        if (tip.ids.empty()) fail(where, "has no ids");
        into.tips.push_back(std::move(tip));
    }
}

void parseSpellingFile(const std::string& text, const std::string& name, Content& into) {
    const json doc = parseStrict(text, name);
    // The size test rules out other fields beside words, and the tests before it make sure that
    // doc is an object.
    if (!doc.is_object() || doc.size() != 1 || !doc.contains("words") || !doc["words"].is_array())
        fail(name, "is not {\"words\": [...]}");
    for (const json& w : doc["words"]) {
        const bool ok = w.is_object() && w.size() == 2 && w.contains("wrong") &&
                        w["wrong"].is_string() && w.contains("right") && w["right"].is_string();
        if (!ok) fail(name, "words holds " + w.dump() + ", not {\"wrong\", \"right\"}");
        Misspelling m{w["wrong"].get<std::string>(), w["right"].get<std::string>()};
        if (m.wrong.empty() || m.right.empty()) fail(name, "words holds an empty text");
        // The check compares folded texts: a pair that folds alike could never be told apart.
        if (fold(m.wrong) == fold(m.right))
            fail(name, "\u201c" + m.wrong + "\u201d and \u201c" + m.right +
                           "\u201d differ only in accents or case");
        into.spelling.push_back(std::move(m));
    }
}

// Works in three passes: explanations against their questions, the bank for questions without one,
// then the tips. After the first two, the explained ids and the bank's ids are the same set. byId
// points into `bank`, so the questions are not copied.
void checkContent(const Content& c, const std::vector<Question>& bank, const Rules& rules) {
    std::map<int, const Question*> byId;
    for (const Question& q : bank) byId[q.id] = &q;
    const auto chapterOf = [&](int id) {
        for (const Chapter& ch : rules.chapters) {
            if (ch.from <= id && id <= ch.to) return ch.id;
        }
        // An id outside every chapter gives 0, so the file expected for it below is "ch0.json".
        return 0;
    };

    for (const auto& [id, why] : c.why) {
        const auto q = byId.find(id);
        if (q == byId.end())
            fail(question(id),
                 "is explained in " + c.source.at(id) + " but the bank has no such question");
        const std::string file = "ch" + std::to_string(chapterOf(id)) + ".json";
        if (c.source.at(id) != file)
            fail(question(id),
                 "is explained in " + c.source.at(id) + ", not in its chapter's " + file);
        checkTextRules(question(id), "the explanation", why, kWhyMin, kWhyMax);
        // "đáp án 2" names an answer: only the key's number may stand there.
        const std::string f = fold(why);
        const std::string own = foldedQuestion(*q->second);
        for (const Misspelling& m : c.spelling) {
            const std::string w = fold(m.wrong);
            // A term from the misspelling list is accepted when the question itself uses it, since
            // an explanation may have to quote its wording.
            if (holdsWords(f, w) && !holdsWords(own, w))
                fail(question(id), "the explanation writes \u201c" + m.wrong +
                                       "\u201d; the bank's term is \u201c" + m.right + "\u201d");
        }
        for (size_t at = f.find("dap an"); at != std::string::npos; at = f.find("dap an", at + 1)) {
            size_t p = at + 6;
            // Accepts "đáp án 2" and "đáp án số 2" alike: after folding, the optional " so" is
            // skipped and a space and a digit must follow. With the key 3, either form fails.
            // Other uses of "đáp án" pass.
            if (f.compare(p, 3, " so") == 0) p += 3;
            if (p + 1 < f.size() && f[p] == ' ' && f[p + 1] >= '1' && f[p + 1] <= '9') {
                const int named = f[p + 1] - '0';
                if (named != q->second->correct)
                    fail(question(id), "the explanation names answer " + std::to_string(named) +
                                           ", but the key is " +
                                           std::to_string(q->second->correct));
            }
        }
    }
    for (const Question& q : bank) {
        if (!c.why.count(q.id)) fail(question(q.id), "has no explanation");
    }

    for (const Tip& t : c.tips) {
        const std::string file = "ch" + std::to_string(t.chapter) + ".json";
        const std::string where = tipName(t, file);
        checkTextRules(where, "the title", t.title, 1, kTitleMax);
        checkTextRules(where, "the text", t.text, 1, kTipTextMax);
        if (!t.mark.empty()) {
            const std::string fault = textFault(t.mark);
            if (!fault.empty()) fail(where, "the mark " + fault);
        }
        std::set<int> seen;
        for (int id : t.ids) {
            if (!seen.insert(id).second) fail(where, "names " + question(id) + " twice");
            const auto q = byId.find(id);
            if (q == byId.end())
                fail(where, "names " + question(id) + ", which the bank does not hold");
            if (t.mark.empty()) continue;
            const Question& qq = *q->second;
            // correct counts from 1 and the vector from 0. at throws if the key names no existing
            // option.
            const std::string& right = qq.answers.at(static_cast<size_t>(qq.correct - 1));
            // The mark is sought as a plain part of the text, not as a whole word, and the pass
            // over the bank further down does the same.
            if (fold(right).find(fold(t.mark)) == std::string::npos)
                fail(where, "the mark \u201c" + t.mark + "\u201d is not in the correct answer of " +
                                question(id) + " (\u201c" + right + "\u201d)");
        }
        // Gathers title, text and all exception reasons for one misspelling check; the " | " keeps
        // a term from matching across two of them.
        std::string tipText = fold(t.title + " | " + t.text);
        std::map<int, const TipException*> excepted;
        for (const TipException& e : t.except) {
            if (!byId.count(e.id))
                fail(where,
                     "lists " + question(e.id) + " as an exception, but the bank does not hold it");
            // Without a mark the exception bends the tip's words ("chỉ", "mọi"…) for a question
            // of its topic: one of its own or of its chapter.
            if (t.mark.empty() && chapterOf(e.id) != t.chapter &&
                std::find(t.ids.begin(), t.ids.end(), e.id) == t.ids.end())
                fail(where, "lists " + question(e.id) +
                                " as an exception, but it is neither one of its questions nor of "
                                "its chapter");
            // emplace does not replace an existing entry, so its flag reveals a question listed
            // twice.
            if (!excepted.emplace(e.id, &e).second)
                fail(where, "lists " + question(e.id) + " as an exception twice");
            checkTextRules(where, "the exception of " + question(e.id), e.why, 1, kExceptWhyMax);
            tipText += " | " + fold(e.why);
        }
        for (const Misspelling& m : c.spelling) {
            const std::string w = fold(m.wrong);
            if (!holdsWords(tipText, w)) continue;
            // One question of the tip that uses the term is enough to allow it. at finds each id,
            // because the loop above has already refused those that the bank lacks.
            const bool own = std::any_of(t.ids.begin(), t.ids.end(), [&](int id) {
                return holdsWords(foldedQuestion(*byId.at(id)), w);
            });
            if (!own)
                fail(where, "writes \u201c" + m.wrong + "\u201d; the bank's term is \u201c" +
                                m.right + "\u201d");
        }
        // Equal numbers pass: a tip with two questions may have two exceptions, but not three.
        if (t.except.size() > t.ids.size())
            fail(where, "has more exceptions (" + std::to_string(t.except.size()) +
                            ") than questions (" + std::to_string(t.ids.size()) +
                            "): the rule is no rule" + (t.mark.empty() ? "" : ", drop the mark"));
        if (t.mark.empty()) continue;
        // Learners apply the rule to every question it seems to fit: over the whole bank, the
        // mark must pick the key and nothing else, or the question is a listed exception.
        const std::string mark = fold(t.mark);
        for (const Question& q : bank) {
            // Collects the 1-based numbers of the options that hold the mark, in ascending order,
            // so they compare directly with q.correct.
            std::vector<int> holding;
            for (size_t i = 0; i < q.answers.size(); ++i) {
                if (fold(q.answers[i]).find(mark) != std::string::npos)
                    holding.push_back(static_cast<int>(i) + 1);
            }
            // The mark decides only if the key is its single hit. With the key 2, {2} decides; {1,
            // 2} leaves the choice open, {3} picks a wrong answer, and an empty list means the
            // rule does not touch the question.
            const bool decides = holding == std::vector<int>{q.correct};
            const bool isException = excepted.count(q.id) > 0;
            // An exception must still be needed. When an edit of the bank or the mark makes it
            // pointless, this test or the next one fails, so that the list does not go out of
            // date.
            if (isException && holding.empty())
                fail(where, "lists " + question(q.id) +
                                " as an exception, but no option of it holds the mark (stale)");
            if (isException && decides)
                fail(where, "lists " + question(q.id) +
                                " as an exception, but the mark picks its key (stale)");
            if (holding.empty() || decides || isException) continue;
            fail(where, "the mark \u201c" + t.mark + "\u201d is in " + answerList(holding) +
                            " of " + question(q.id) + ", whose key is " +
                            std::to_string(q.correct) +
                            (std::find(holding.begin(), holding.end(), q.correct) == holding.end()
                                 ? ": the rule picks a wrong answer"
                                 : ": the rule does not decide"));
        }
    }
}

std::string explainFile(const Content& c) {
    // Maps a question to the positions of its tips. A position in c.tips is also the position in
    // the written list, so neither may be sorted or filtered on its own. A question in the first
    // and fourth tip gets [0, 3].
    std::map<int, std::vector<size_t>> tipsOf;
    json tips = json::array();
    for (size_t i = 0; i < c.tips.size(); ++i) {
        const Tip& t = c.tips[i];
        json j = {{"title", t.title}, {"text", t.text}, {"ids", t.ids}, {"ch", t.chapter}};
        // mark and except are left out when empty, so a reader of the output must treat both as
        // optional.
        if (!t.mark.empty()) j["mark"] = t.mark;
        if (!t.except.empty()) {
            json ex = json::array();
            for (const TipException& e : t.except) ex.push_back({{"id", e.id}, {"why", e.why}});
            j["except"] = std::move(ex);
        }
        tips.push_back(std::move(j));
        for (int id : t.ids) tipsOf[id].push_back(i);
    }
    json explain = json::object();
    // Only explained questions get an entry, and a tip's link to any other id would be dropped
    // silently; checkContent rules that case out.
    for (const auto& [id, why] : c.why) {
        json e = {{"why", why}};
        if (auto it = tipsOf.find(id); it != tipsOf.end()) e["tips"] = it->second;
        explain[std::to_string(id)] = std::move(e);
    }
    return "window.EXPLAIN=" + explain.dump(-1, ' ', false) +
           ";\nwindow.TIPS=" + tips.dump(-1, ' ', false) + ";\n";
}

}  // namespace vexaro
