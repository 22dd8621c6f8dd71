// swgen: writes the offline worker of a finished served tree.
//   swgen SITE TEMPLATE [--expect N]   writes SITE/sw.js; N: the number of list entries required
#include <iostream>
#include <string>

#include "common/files.h"
#include "swgen/precache.h"

using namespace vexaro;

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--expect")) {
        std::cerr << "usage: swgen SITE TEMPLATE [--expect N]\n";
        return 2;
    }
    try {
        const std::filesystem::path site(argv[1]);
        const auto list = precacheList(site);
        if (argc == 5 && std::to_string(list.size()) != argv[4])
            throw ToolError("the tree gives " + std::to_string(list.size()) +
                            " precache entries, expected " + argv[4]);
        const std::string worker = fillWorker(readFile(argv[2]), cacheName(site, list), list);
        writeFileAtomic(site / "sw.js", worker);
    } catch (const std::exception& e) {
        std::cerr << "swgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
