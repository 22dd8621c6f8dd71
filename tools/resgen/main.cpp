// resgen: writes the Windows resource script of the executable and its icon file.
//   resgen <brand.json> <icon-dir> <manifest> <out.rc> <out.ico>
#include <iostream>

#include "common/files.h"
#include "resgen/resgen.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: resgen <brand.json> <icon-dir> <manifest> <out.rc> <out.ico>\n";
        return 2;
    }
    try {
        const vexaro::Resources r =
            vexaro::makeResources(vexaro::readFile(argv[1]), argv[2], argv[3], argv[5]);
        vexaro::writeFileAtomic(argv[5], r.ico);
        vexaro::writeFileAtomic(argv[4], r.rc);
    } catch (const vexaro::ToolError& e) {
        std::cerr << "resgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
