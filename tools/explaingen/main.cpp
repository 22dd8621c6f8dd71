// explaingen: checks the explanations and memory tips against the bank and writes the served
// tree's data/explain.js.
//   explaingen --content DIR --bank DIR --out SITE [--spelling FILE]
// DIR holds ch1.json … chN.json, one per chapter; FILE lists misspellings the texts may not use.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <regex>
#include <string>

#include "explaingen/explain.h"

namespace fs = std::filesystem;
using namespace vexaro;

// Control runs one way: the bank is parsed first, each chapter file then adds to one shared
// Content, the spelling list joins it, and checkContent judges the whole before the single write.
// A throw on the way therefore leaves explain.js as it was. The exit code is 2 for wrong usage, 1
// for a caught failure and 0 on success.
int main(int argc, char** argv) {
    std::string contentDir, bankDir, outDir, spellingFile;
    // Options come as name and value pairs in any order; an unknown name empties contentDir and
    // ends the loop, so the test below prints the usage.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--content"))
            contentDir = argv[i + 1];
        else if (!std::strcmp(argv[i], "--bank"))
            bankDir = argv[i + 1];
        else if (!std::strcmp(argv[i], "--out"))
            outDir = argv[i + 1];
        else if (!std::strcmp(argv[i], "--spelling"))
            spellingFile = argv[i + 1];
        else
            contentDir.clear(), i = argc;
    }
    // The exact count, 7 for the program name and three pairs or 9 with the spelling pair, also
    // refuses a lone last word, which the loop skips, and a repeated option.
    if (contentDir.empty() || bankDir.empty() || outDir.empty() ||
        argc != (spellingFile.empty() ? 7 : 9)) {
        std::cerr << "usage: explaingen --content DIR --bank DIR --out SITE [--spelling FILE]\n";
        return 2;
    }
    try {
        const Rules& rules = officialRules();
        const auto bank = parseBank(readFile(fs::path(bankDir) / "questions.json"), rules);
        Content content;
        // The whole name must match: ch1.json to ch99.json pass, ch01.json and ch100.json do not.
        const std::regex chapterFile("ch([1-9][0-9]?)\\.json");
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(contentDir)) files.push_back(e.path());
        // Directory order is unspecified, so sorting fixes the order of parsing; it goes by text,
        // with ch10.json before ch2.json.
        std::sort(files.begin(), files.end());
        for (const fs::path& p : files) {
            const std::string name = p.filename().string();
            std::smatch m;
            if (!std::regex_match(name, m, chapterFile) || !fs::is_regular_file(p))
                throw ContentError(name + ": not a chapter file (ch1.json, ch2.json, …)");
            const int chapter = std::stoi(m[1]);
            if (chapter > static_cast<int>(rules.chapters.size()))
                throw ContentError(name + ": the bank has no chapter " + m[1].str());
            parseChapterFile(readFile(p), name, chapter, content);
        }
        if (!spellingFile.empty())
            parseSpellingFile(readFile(spellingFile), fs::path(spellingFile).filename().string(),
                              content);
        checkContent(content, bank, rules);
        writeFileAtomic(fs::path(outDir) / "data" / "explain.js", explainFile(content));
    } catch (const ContentError& e) {
        std::cerr << "explaingen: the explanations break a rule: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "explaingen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
