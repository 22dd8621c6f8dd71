// brandgen: the author credit of a build.
//   brandgen json AUTHOR PHONE [PUBLIC_URL] OUT   writes the credit's forms as JSON
//   brandgen fill BRAND.json html|json IN OUT   fills a template with them
#include <iostream>
#include <string>

#include "brandgen/brand.h"
#include "common/files.h"

using namespace vexaro;

int main(int argc, char** argv) {
    try {
        const std::string cmd = argc > 1 ? argv[1] : "";
        if (cmd == "json" && (argc == 5 || argc == 6)) {
            const std::string out = argv[argc - 1];
            const std::string json =
                brandJson(makeBrand(argv[2], argv[3], argc == 6 ? argv[4] : ""));
            // Unchanged settings leave the file (and what depends on it) alone.
            std::string old;
            try {
                old = readFile(out);
            } catch (const ToolError&) {
            }
            if (old != json) writeFileAtomic(out, json);
            return 0;
        }
        if (cmd == "fill" && argc == 6) {
            const std::string kind = argv[3];
            if (kind != "html" && kind != "json") throw ToolError("kind must be html or json");
            const Brand b = parseBrandJson(readFile(argv[2]));
            writeFileAtomic(argv[5], fillTemplate(readFile(argv[4]), b,
                                                  kind == "html" ? Escape::Html : Escape::Json));
            return 0;
        }
        std::cerr << "usage: brandgen json AUTHOR PHONE [PUBLIC_URL] OUT | brandgen fill BRAND "
                     "html|json IN OUT\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "brandgen: " << e.what() << "\n";
        return 1;
    }
}
