// pack: packs a file tree into a blob and a C++ index, for compiling into the launcher.
//   pack <tree> <content-types.json> <blob-out> <index-out.cpp>
#include <iostream>

#include "common/files.h"
#include "pack/pack.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: pack <tree> <content-types.json> <blob-out> <index-out.cpp>\n";
        return 2;
    }
    try {
        const vexaro::ContentTypes types = vexaro::parseContentTypes(vexaro::readFile(argv[2]));
        const vexaro::PackedTree t = vexaro::packTree(argv[1], types);
        vexaro::writeFileAtomic(argv[3], t.blob);
        vexaro::writeFileAtomic(argv[4], t.index);
        std::cout << "pack: " << t.files << " files, " << t.bytes << " bytes, " << t.compressed
                  << " stored compressed, " << t.blob.size() << " in the blob\n";
    } catch (const vexaro::ToolError& e) {
        std::cerr << "pack: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
