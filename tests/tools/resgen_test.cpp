// The executable's resources: the icon file's directory and the version strings of the script.
#include "resgen/resgen.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "tmpdir.h"

using namespace vexaro;

namespace {

// The eight-byte PNG signature; the hex escape \x89 ends at the P because P is not a hex digit.
const std::string kPng = "\x89PNG\r\n\x1a\n";

// Reads a little-endian 32-bit number, highest byte first: bytes 08 01 00 00 give 0x108 = 264. The
// cast to unsigned char keeps bytes above 0x7F from being sign-extended into v.
uint32_t le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

// Icons whose bytes say their size, so that the order can be read back.
void writeIcons(const TmpDir& t) {
    for (int s : {16, 32, 48, 64, 256}) {
        t.write("icons/icon-" + std::to_string(s) + ".png", kPng + std::string(s, 'x'));
    }
}

}  // namespace

TEST(Resgen, IconFileHoldsTheFiveImagesLargestFirst) {
    TmpDir t;
    writeIcons(t);
    const Resources r =
        makeResources(R"({"authorAscii":"TS. Nguyen Van A"})", t.path() / "icons", "m", "i.ico");
    // An assertion that ends the test, because the reads below index into these 6 + 80 = 86 bytes.
    ASSERT_GE(r.ico.size(), 6u + 5 * 16);
    // The length is passed because the literal starts with a null byte, at which a plain C string
    // would end.
    EXPECT_EQ(r.ico.substr(0, 6), std::string("\0\0\1\0\5\0", 6));
    const int sizes[] = {256, 64, 48, 32, 16};
    // Image data starts right behind the directory, at 86; the 256 icon takes 8 + 256 = 264 bytes,
    // so the next one starts at 350.
    uint32_t offset = 6 + 5 * 16;
    for (int i = 0; i < 5; ++i) {
        const size_t e = 6 + 16 * i;
        // The width field is a single byte, so 256 is stored as 0.
        EXPECT_EQ(static_cast<unsigned char>(r.ico[e]), sizes[i] == 256 ? 0 : sizes[i]);
        EXPECT_EQ(le32(r.ico, e + 8), kPng.size() + sizes[i]) << sizes[i];
        EXPECT_EQ(le32(r.ico, e + 12), offset) << sizes[i];
        EXPECT_EQ(r.ico.substr(offset, kPng.size() + sizes[i]), kPng + std::string(sizes[i], 'x'));
        offset += static_cast<uint32_t>(kPng.size() + sizes[i]);
    }
    // Nothing may follow the last image.
    EXPECT_EQ(r.ico.size(), offset);
}

TEST(Resgen, ScriptNamesTheFilesAndTheAuthorCredit) {
    TmpDir t;
    writeIcons(t);
    const Resources r =
        makeResources(R"({"authorAscii":"TS. \"A\"","phoneDisplay":"0912.345.678"})",
                      t.path() / "icons", "C:\\res\\app.manifest", "/b/vexaro.ico");
    EXPECT_NE(r.rc.find("1 ICON \"/b/vexaro.ico\""), std::string::npos);
    // Backslashes are doubled twice, once for C++ and once for the script: the path C:\res appears
    // in the script as C:\\res.
    EXPECT_NE(r.rc.find("1 24 \"C:\\\\res\\\\app.manifest\""), std::string::npos);
    // A quote inside a script string is written as two quotes.
    EXPECT_NE(r.rc.find("VALUE \"FileDescription\", \"Vexaro - TS. \"\"A\"\" - 0912.345.678\""),
              std::string::npos);
    EXPECT_NE(r.rc.find("VALUE \"LegalCopyright\", \"TS. \"\"A\"\"\""), std::string::npos);
    EXPECT_NE(r.rc.find("VALUE \"Translation\", 0x409, 0x4B0"), std::string::npos);
}

TEST(Resgen, RefusesWhatTheScriptCannotHold) {
    TmpDir t;
    writeIcons(t);
    const auto icons = t.path() / "icons";
    // In turn: a non-ASCII credit, an empty one, a missing key and text that is no JSON.
    for (const char* brand : {R"({"authorAscii":"Nguyễn"})", R"({"authorAscii":""})",
                              R"({"author":"x"})", "not json"}) {
        EXPECT_THROW(makeResources(brand, icons, "m", "i"), ToolError) << brand;
    }
    // This overwrites a good icon, so it must come after the loop above; otherwise each brand
    // there would be refused for the icon. The brand used from here on is a good one.
    t.write("icons/icon-48.png", "GIF89a");
    EXPECT_THROW(makeResources(R"({"authorAscii":"A"})", icons, "m", "i"), ToolError);
    EXPECT_THROW(makeResources(R"({"authorAscii":"A"})", t.path() / "none", "m", "i"), ToolError);
}
