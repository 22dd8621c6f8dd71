// The committed artwork: sizes and pixel formats that the page, the manifest and the
// executable's icon group rely on.
#include <gtest/gtest.h>

#include "common/files.h"

using namespace vexaro;

namespace {

struct Png {
    unsigned width, height, depth, colorType;  // colour type 2 = RGB, 6 = RGB with alpha
};

// PNG stores integers with the most significant byte first. The bytes go through unsigned char
// because plain char may be signed, and a value from 0x80 up would then spread its sign over the
// higher bits. The caller must make sure that four bytes exist at the offset.
unsigned be32(const std::string& b, size_t at) {
    return (static_cast<unsigned char>(b[at]) << 24) |
           (static_cast<unsigned char>(b[at + 1]) << 16) |
           (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]);
}

Png readPng(const std::string& rel) {
    const std::string b = readFile(std::string(VEXARO_REPO) + "/" + rel);
    // 33 bytes cover the 8-byte signature and the whole IHDR chunk: 4 of length, 4 of type, 13 of
    // data and 4 of checksum. That puts the type at 12 and the data at 16, and the size test comes
    // first so that the fixed offsets below stay inside the string.
    if (b.size() < 33 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0)
        throw ToolError(rel + " is not a PNG");
    return {be32(b, 16), be32(b, 20), static_cast<unsigned char>(b[24]),
            static_cast<unsigned char>(b[25])};
}

}  // namespace

TEST(Artwork, WebIconsHaveAlpha) {
    for (unsigned size : {192u, 512u}) {
        const Png p = readPng("app/icons/icon-" + std::to_string(size) + ".png");
        EXPECT_EQ(p.width, size);
        EXPECT_EQ(p.height, size);
        EXPECT_EQ(p.depth, 8u);
        EXPECT_EQ(p.colorType, 6u) << size;
    }
}

TEST(Artwork, ExecutableIconsAreRgbWithoutAlpha) {
    for (unsigned size : {256u, 64u, 48u, 32u, 16u}) {
        const Png p = readPng("branding/exe/icon-" + std::to_string(size) + ".png");
        EXPECT_EQ(p.width, size);
        EXPECT_EQ(p.height, size);
        EXPECT_EQ(p.depth, 8u);
        EXPECT_EQ(p.colorType, 2u) << size;
    }
}

TEST(Artwork, PortraitIsASmallSquareJpeg) {
    const std::string b = readFile(std::string(VEXARO_REPO) + "/branding/portrait.jpg");
    ASSERT_EQ(b.compare(0, 3, "\xFF\xD8\xFF"), 0);
    EXPECT_LT(b.size(), 8000u);
    // The frame header (SOF0 or SOF2) holds height and width.
    size_t at = 2;
    unsigned w = 0, h = 0;
    // Walks the segments that follow the two-byte start marker. If no frame header turns up, w and
    // h stay 0 and the width check fails.
    while (at + 9 < b.size() && static_cast<unsigned char>(b[at]) == 0xFF) {
        const unsigned char marker = static_cast<unsigned char>(b[at + 1]);
        const size_t len =
            (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]);
        if (marker == 0xC0 || marker == 0xC2) {
            // Offset 4 holds the sample precision, so height starts at 5 and width at 7.
            h = (static_cast<unsigned char>(b[at + 5]) << 8) |
                static_cast<unsigned char>(b[at + 6]);
            w = (static_cast<unsigned char>(b[at + 7]) << 8) |
                static_cast<unsigned char>(b[at + 8]);
            break;
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // leads to 20.
        at += 2 + len;
    }
    EXPECT_GT(w, 0u);
    EXPECT_EQ(w, h);
}
