// bankgen: checks the official bank and writes the served tree's data/questions.js and img/.
//   bankgen --bank DIR --out SITE    the bank in DIR (questions.json, img/qNNN.webp)
//   bankgen --empty --out SITE       a data file with no questions, and no illustrations
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "bankgen/bank.h"

namespace fs = std::filesystem;
using namespace vexaro;

namespace {

// A wrong command line exits with 2, while a failure during the work exits with 1.
int usage() {
    std::cerr << "usage: bankgen (--bank DIR | --empty) --out SITE\n";
    return 2;
}

// Lists the plain files of the folder, leaving out subfolders and names that start with a dot, so
// these are not reported as stray illustrations. If the folder does not exist the list is empty,
// and checkBank then names the first illustration it misses.
std::vector<std::string> imageFiles(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return names;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (!name.empty() && name[0] != '.' && e.is_regular_file()) names.push_back(name);
    }
    return names;
}

// Makes SITE/img hold exactly the illustrations of `bank`.
void writeImages(const std::vector<Question>& bank, const fs::path& from, const fs::path& to) {
    std::vector<std::string> wanted;
    for (const Question& q : bank) {
        if (q.img) wanted.push_back(imageName(q.id));
    }
    // Removing a link deletes the link itself and leaves the folder it points to alone.
    std::error_code ec;
    // A linked folder would be written through: replace it by a folder of our own.
    if (fs::is_symlink(to, ec)) fs::remove(to, ec);
    // With nothing to show the folder goes away altogether. A folder that was not there is no
    // error for remove_all.
    if (wanted.empty()) {
        fs::remove_all(to, ec);
        if (ec) throw ToolError("cannot remove " + to.string() + ": " + ec.message());
        return;
    }
    fs::create_directories(to, ec);
    if (ec) throw ToolError("cannot create " + to.string() + ": " + ec.message());
    for (const auto& e : fs::directory_iterator(to)) {
        const std::string name = e.path().filename().string();
        // Files from an earlier run that the bank no longer names are deleted; wanted ones stay
        // and are overwritten below.
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end()) fs::remove_all(e.path());
    }
    for (const std::string& name : wanted) {
        fs::copy_file(from / name, to / name, fs::copy_options::overwrite_existing, ec);
        if (ec) throw ToolError("cannot copy img/" + name + ": " + ec.message());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string bankDir, outDir;
    bool empty = false;
    for (int i = 1; i < argc; ++i) {
        // An option given last without its value fails this test and ends in usage().
        if (!std::strcmp(argv[i], "--bank") && i + 1 < argc) {
            bankDir = argv[++i];
        } else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            outDir = argv[++i];
        } else if (!std::strcmp(argv[i], "--empty")) {
            empty = true;
        } else {
            return usage();
        }
    }
    // Exactly one of --bank and --empty must be given: with both the comparison is true == true,
    // with neither false == false, and both cases lead to usage().
    if (outDir.empty() || empty == !bankDir.empty()) return usage();

    try {
        const Rules& rules = officialRules();
        const fs::path site(outDir);
        // With --empty both stay empty; writeImages then returns before it would use the source
        // folder.
        std::vector<Question> bank;
        fs::path bankImg;
        if (!empty) {
            const fs::path bankPath(bankDir);
            std::error_code ec;
            if (!fs::is_regular_file(bankPath / "questions.json", ec)) {
                std::cerr << "bankgen: no question bank at " << bankPath.string()
                          << " (questions.json and img/ expected there).\n"
                          << "The build reads the official bank from ../shared/bank beside the "
                             "repository; to use another folder, set VEXARO_BANK, e.g.\n"
                          << "  make site VEXARO_BANK=/path/to/bank\n";
                return 1;
            }
            bank = parseBank(readFile(bankPath / "questions.json"), rules);
            bankImg = bankPath / "img";
            // checkBank relies on the ascending, unique ids that parseBank has ensured.
            checkBank(bank, rules, imageFiles(bankImg));
        }
        // Everything is checked: only now touch the output.
        writeImages(bank, bankImg, site / "img");
        // Written after the images, so a failed copy leaves the previous data file in place and no
        // new one names illustrations that were not copied.
        writeFileAtomic(site / "data" / "questions.js", dataFile(bank, rules));
    } catch (const BankError& e) {
        // Stands before the general handler so that a fault in the bank is worded differently
        // from, say, a failed copy.
        std::cerr << "bankgen: the bank breaks a rule: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "bankgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
