// The packed tree: every file in byte order of its path, equal contents stored once.
#include "pack/pack.h"

#include <gtest/gtest.h>

#include <regex>

#include "common/files.h"
#include "tmpdir.h"

using namespace vexaro;

namespace {

// The entries of the index as "path offset size" lines, in their order.
std::vector<std::string> entries(const std::string& index) {
    std::vector<std::string> out;
    const std::regex line(R"re(\{"((?:[^"\\]|\\.)*)", (\d+)u, (\d+)u\})re");
    for (std::sregex_iterator it(index.begin(), index.end(), line), end; it != end; ++it) {
        out.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
    }
    return out;
}

}  // namespace

TEST(Pack, SortedEntriesAndSharedContents) {
    TmpDir t;
    t.write("index.html", "<p>");
    t.write("img/q323.webp", "WEBP");
    t.write("img/q322.webp", "WEBP");
    t.write("app.js", "js");
    t.write("a\"b.txt", "quote");
    const PackedTree p = packTree(t.path());
    EXPECT_EQ(p.files, 5u);
    EXPECT_EQ(p.bytes, 3u + 4 + 4 + 2 + 5);
    // Sorted by path: a"b.txt, app.js, img/q322.webp, img/q323.webp, index.html.
    EXPECT_EQ(p.blob, "quotejsWEBP<p>");
    EXPECT_EQ(entries(p.index),
              (std::vector<std::string>{"a\\\"b.txt 0 5", "app.js 5 2", "img/q322.webp 7 4",
                                        "img/q323.webp 7 4", "index.html 11 3"}));
    EXPECT_NE(p.index.find("static const AssetTree tree(kEntries, 5, vexaro_assets);"),
              std::string::npos);
}

TEST(Pack, NonAsciiNamesAreEscapedAndAnEmptyFileKeepsTheBlob) {
    TmpDir t;
    t.write("\xc3\xa9.txt", "");
    const PackedTree p = packTree(t.path());
    EXPECT_EQ(p.blob, std::string(1, '\0'));
    EXPECT_EQ(entries(p.index), (std::vector<std::string>{"\\303\\251.txt 0 0"}));
}

TEST(Pack, AMissingOrEmptyTreeIsAnError) {
    TmpDir t;
    EXPECT_THROW(packTree(t.path()), ToolError);
    EXPECT_THROW(packTree(t.path() / "missing"), ToolError);
}
