// The bankgen program on a made-up bank of the official shape: what it writes, and that a
// refused bank leaves the output as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>

#include "bankgen/bank.h"
#include "common/files.h"
#include "tmpdir.h"

namespace fs = std::filesystem;
using namespace vexaro;

namespace {

// A bank that satisfies every rule: 600 two-option records, the official illustrated ids.
void writeBank(const TmpDir& dir, const std::function<void(nlohmann::json&)>& fault = {}) {
    // The record texts carry their ids, and ids run from 1 in order, so record n sits at index n -
    // 1.
    nlohmann::json bank = nlohmann::json::array();
    for (int id = 1; id <= 600; ++id) {
        nlohmann::json q = {{"id", id},
                            {"text", "Câu " + std::to_string(id)},
                            {"answers", {"Có", "Không"}},
                            {"correct", 1}};
        // The image file holds its own id as text, so a test can tell whether the right file was
        // copied under the right name.
        if (officialRules().img.has(id)) {
            q["img"] = true;
            dir.write("bank/img/" + imageName(id), "webp " + std::to_string(id));
        }
        bank.push_back(q);
    }
    // Runs on the finished array, just before it is saved. The image files are already written by
    // then, so a fault changes the questions only.
    if (fault) fault(bank);
    dir.write("bank/questions.json", bank.dump());
}

struct Outcome {
    // The raw value from std::system; the tests rely only on zero meaning success.
    int status;
    std::string err;
};

// std::system returns just a status, so the error text goes through a file in the temporary
// directory. The shell splits the command, and the paths are put in without quotes, so they must
// hold no spaces.
Outcome bankgen(const TmpDir& dir, const std::string& args) {
    const fs::path err = dir.path() / "stderr.txt";
    const std::string cmd = std::string(VEXARO_BANKGEN) + " " + args + " 2>" + err.string();
    const int rc = std::system(cmd.c_str());
    return {rc, readFile(err)};
}

// Counts regular files at any depth. The iterator throws when the directory does not exist.
size_t fileCount(const fs::path& dir) {
    size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir)) n += e.is_regular_file() ? 1 : 0;
    return n;
}

}  // namespace

TEST(BankgenRun, WritesTheDataFileAndExactlyTheIllustrations) {
    TmpDir dir;
    writeBank(dir);
    // Record 1 is not illustrated, so this file must be gone after the run. If it stayed, the
    // count below would be one too high.
    dir.write("site/img/q001.webp", "stale");
    const std::string site = (dir.path() / "site").string();
    const Outcome run = bankgen(dir, "--bank " + (dir.path() / "bank").string() + " --out " + site);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(fileCount(dir.path() / "site/img"), 318u);
    EXPECT_FALSE(fs::exists(dir.path() / "site/img/q001.webp"));
    EXPECT_EQ(readFile(dir.path() / "site/img/q600.webp"), "webp 600");
    const std::string data = readFile(dir.path() / "site/data/questions.js");
    // The match runs from the opening to the closing brace, so it also proves that record 36
    // carries no flag besides a and b1.
    EXPECT_NE(data.find(R"({"id":36,"text":"Câu 36","answers":["Có","Không"],"correct":1,)"
                        R"("img":"img/q036.webp","a":1,"b1":1})"),
              std::string::npos);
}

TEST(BankgenRun, RefusedBankWritesNothing) {
    TmpDir dir;
    // Index 16 is record 17; both of its options now read the same.
    writeBank(dir, [](nlohmann::json& b) { b[16]["answers"][1] = "Có"; });
    dir.write("site/data/questions.js", "old");
    const std::string site = (dir.path() / "site").string();
    const Outcome run = bankgen(dir, "--bank " + (dir.path() / "bank").string() + " --out " + site);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("record 17: option 2 repeats an earlier option"), std::string::npos)
        << run.err;
    // The old data file survives and no image folder appears, so the bank has to be checked in
    // full before the first write.
    EXPECT_EQ(readFile(dir.path() / "site/data/questions.js"), "old");
    EXPECT_FALSE(fs::exists(dir.path() / "site/img"));
}

TEST(BankgenRun, MissingBankSaysWhereItIsExpected) {
    TmpDir dir;
    const std::string missing = (dir.path() / "no-bank").string();
    const Outcome run =
        bankgen(dir, "--bank " + missing + " --out " + (dir.path() / "site").string());
    EXPECT_NE(run.status, 0);
    // The message must name the path that was tried as well as the relative location and the
    // setting looked for below.
    EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("../shared/bank"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("VEXARO_BANK="), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.path() / "site"));
}

TEST(BankgenRun, EmptyOptionWritesNoQuestionsAndNoIllustrations) {
    TmpDir dir;
    dir.write("site/img/q036.webp", "left from a full build");
    // No bank is passed, so this mode must work without one. The image folder left from before has
    // to go as a whole, not just lose its files.
    const Outcome run = bankgen(dir, "--empty --out " + (dir.path() / "site").string());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir.path() / "site/data/questions.js"),
              std::string(kSourceComment) + "\nwindow.QUESTIONS=[];\n");
    EXPECT_FALSE(fs::exists(dir.path() / "site/img"));
}
