// The packed tree: every file in byte order of its path with its content type, equal byte
// strings stored once, the text types stored compressed.
#include "pack/pack.h"

#include <brotli/decode.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <regex>

#include "common/files.h"
#include "tmpdir.h"

using namespace vexaro;

namespace {

// One entry of the generated index, with its values still as they are written in the C++ source:
// the path keeps its escapes.
struct Entry {
    std::string path, type, offset;  // offset: a number or "kFromGzip"
    size_t size, gzOffset, gzSize, brOffset, brSize;
};

// Reads the entries back out of the generated source text by pattern. Text that does not match is
// passed over without an error, so callers check the number of entries before they index into the
// result.
std::vector<Entry> entries(const std::string& index) {
    std::vector<Entry> out;
    // The path group takes a backslash together with the character after it, so an escaped quote
    // does not end the path. The third group is either the name kFromGzip or a number, with or
    // without its u.
    const std::regex line(
        R"re(\{"((?:[^"\\]|\\.)*)", "([^"]*)", (kFromGzip|\d+u?), (\d+)u, (\d+)u, (\d+)u, (\d+)u, (\d+)u\})re");
    for (std::sregex_iterator it(index.begin(), index.end(), line), end; it != end; ++it) {
        const auto n = [&](int i) { return static_cast<size_t>(std::stoull((*it)[i].str())); };
        std::string off = (*it)[3].str();
        // Turns "5u" into "5" so tests can compare plain digits; kFromGzip does not end in u and
        // stays whole.
        if (!off.empty() && off.back() == 'u') off.pop_back();
        out.push_back({(*it)[1].str(), (*it)[2].str(), off, n(4), n(5), n(6), n(7), n(8)});
    }
    return out;
}

// Holds at most 1 MiB of output. Longer data, like damaged data, does not reach the end of the
// stream and comes back as "(broken)", which no expected text equals.
std::string gunzipped(const std::string& in) {
    std::string out(1 << 20, '\0');
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer, so a bare zlib
    // stream is rejected.
    inflateInit2(&z, 16 + MAX_WBITS);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    // The length has to be read before inflateEnd releases the stream.
    out.resize(z.total_out);
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : "(broken)";
}

std::string unbrotli(const std::string& in) {
    std::string out(1 << 20, '\0');
    // Goes in as the room available and comes back as the decoded length.
    size_t size = out.size();
    if (BrotliDecoderDecompress(in.size(), reinterpret_cast<const uint8_t*>(in.data()), &size,
                                reinterpret_cast<uint8_t*>(out.data())) !=
        BROTLI_DECODER_RESULT_SUCCESS) {
        return "(broken)";
    }
    out.resize(size);
    return out;
}

// A small table of its own, so the packing tests don't depend on the project's. html and js may be
// compressed, webp may not, and any other extension gets the default type.
const ContentTypes kTypes = parseContentTypes(R"({"default": "application/octet-stream",
  "types": [{"ext": "html", "type": "text/html", "charset": true, "compress": true},
            {"ext": "js", "type": "text/javascript", "charset": true, "compress": true},
            {"ext": "webp", "type": "image/webp", "charset": false, "compress": false}]})");

}  // namespace

TEST(ContentTypes, ByExtensionAnyCase) {
    // Only the last part of the path has an extension: in "a.js/noext" the dot belongs to the
    // directory. png gets the default because this table does not list it.
    const std::pair<const char*, const char*> cases[] = {
        {"index.html", "text/html; charset=utf-8"},
        {"data/questions.js", "text/javascript; charset=utf-8"},
        {"IMG/Q036.WEBP", "image/webp"},
        {"a.js/noext", "application/octet-stream"},
        {"noext", "application/octet-stream"},
        {"x.png", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(kTypes.header(path), type) << path;
}

TEST(ContentTypes, TheProjectsTableNamesEveryTypeTheTreeUses) {
    const ContentTypes t = parseContentTypes(readFile(VEXARO_REPO "/deploy/content-types.json"));
    const std::pair<const char*, const char*> cases[] = {
        {"index.html", "text/html; charset=utf-8"},
        {"app.js", "text/javascript; charset=utf-8"},
        {"style.css", "text/css; charset=utf-8"},
        {"manifest.webmanifest", "application/manifest+json; charset=utf-8"},
        {"icons/icon-192.png", "image/png"},
        {"img/q036.webp", "image/webp"},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(t.header(path), type) << path;
    EXPECT_TRUE(t.find("app.js")->compress);
    EXPECT_FALSE(t.find("img/q036.webp")->compress);
}

TEST(ContentTypes, AMalformedTableIsAnError) {
    // In order: no JSON at all, no fields, an entry with fields missing, an empty extension, and
    // js listed twice, since extensions are matched without regard to case.
    for (
        const char* bad :
        {"", "{}", R"({"default": "x", "types": [{"ext": "js"}]})",
         R"({"default": "x", "types": [{"ext": "", "type": "t", "charset": true, "compress": true}]})",
         R"({"default": "x", "types": [
                                {"ext": "js", "type": "a", "charset": true, "compress": true},
                                {"ext": "JS", "type": "b", "charset": true, "compress": true}]})"}) {
        EXPECT_THROW(parseContentTypes(bad), ToolError) << bad;
    }
}

TEST(Pack, SortedEntriesTypesAndSharedContents) {
    TmpDir t;
    t.write("index.html", "<p>");  // compresses to more than it is: stored plain
    t.write("img/q323.webp", "WEBP");
    t.write("img/q322.webp", "WEBP");
    t.write("a\"b.bin", "quote");
    const PackedTree p = packTree(t.path(), kTypes);
    // files and bytes describe the tree, so the image counts twice: 3 + 4 + 4 + 5 = 16 bytes,
    // while the blob holds 12.
    EXPECT_EQ(p.files, 4u);
    EXPECT_EQ(p.bytes, 3u + 4 + 4 + 5);
    EXPECT_EQ(p.compressed, 0u);
    // Contents follow the order of the paths, with "WEBP" stored once: a"b.bin at 0, both images
    // at 5, index.html at 5 + 4 = 9.
    EXPECT_EQ(p.blob, "quoteWEBP<p>");
    const auto e = entries(p.index);
    ASSERT_EQ(e.size(), 4u);
    const std::vector<std::tuple<std::string, std::string, std::string, size_t>> want = {
        {"a\\\"b.bin", "application/octet-stream", "0", 5},
        {"img/q322.webp", "image/webp", "5", 4},
        {"img/q323.webp", "image/webp", "5", 4},
        {"index.html", "text/html; charset=utf-8", "9", 3},
    };
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(std::make_tuple(e[i].path, e[i].type, e[i].offset, e[i].size), want[i]) << i;
        // The sizes are unsigned, so a sum of 0 means there is neither a gzip nor a brotli form.
        EXPECT_EQ(e[i].gzSize + e[i].brSize, 0u) << i;
    }
    EXPECT_NE(p.index.find("static const AssetTree tree(kEntries, 4, vexaro_assets);"),
              std::string::npos);
}

TEST(Pack, TextFilesAreStoredAsGzipAndBrotliOnly) {
    TmpDir t;
    std::string script;
    // 400 nearly equal lines, so that both compressed forms come out smaller than the script and
    // are kept.
    for (int i = 0; i < 400; ++i) script += "console.log('câu hỏi " + std::to_string(i) + "');\n";
    const std::string image(4000, 'w');  // compressible, but its type is not
    t.write("app.js", script);
    t.write("copy.js", script);
    t.write("img/a.webp", image);
    const PackedTree p = packTree(t.path(), kTypes);
    // Counts files, not stored contents: the two scripts are 2 although they share their bytes.
    EXPECT_EQ(p.compressed, 2u);
    const auto e = entries(p.index);
    ASSERT_EQ(e.size(), 3u);
    for (const Entry& js : {e[0], e[1]}) {
        // There is no plain copy to point at, so the index says that the text has to be unpacked
        // from the gzip form; size is still the length of the original.
        EXPECT_EQ(js.offset, "kFromGzip") << js.path;
        EXPECT_EQ(js.size, script.size());
        // Stops the test here if a form is absent, before its offset is used to cut the blob.
        ASSERT_GT(js.gzSize, 0u);
        ASSERT_GT(js.brSize, 0u);
        EXPECT_LT(js.brSize, js.gzSize);
        EXPECT_EQ(gunzipped(p.blob.substr(js.gzOffset, js.gzSize)), script);
        EXPECT_EQ(unbrotli(p.blob.substr(js.brOffset, js.brSize)), script);
    }
    // The two copies share their compressed bytes; the plain script is nowhere in the blob.
    EXPECT_EQ(e[0].gzOffset, e[1].gzOffset);
    EXPECT_EQ(p.blob.find(script.substr(0, 200)), std::string::npos);
    // Must come before the next line: std::stoull throws on a name that is not a number.
    ASSERT_NE(e[2].offset, "kFromGzip");
    EXPECT_EQ(p.blob.substr(std::stoull(e[2].offset), e[2].size), image);
    EXPECT_EQ(e[2].gzSize + e[2].brSize, 0u);
    // The same tree packs to the same bytes.
    EXPECT_EQ(packTree(t.path(), kTypes).blob, p.blob);
}

TEST(Pack, NonAsciiNamesAreEscapedAndAnEmptyFileKeepsTheBlob) {
    TmpDir t;
    // An é in UTF-8, the bytes C3 and A9, which the index writes in octal as 303 and 251. An octal
    // escape ends after three digits, so the characters behind it can't become part of it.
    t.write("\xc3\xa9.js", "");
    const PackedTree p = packTree(t.path(), kTypes);
    // With no content to store, the blob still gets one zero byte; the entry itself keeps offset 0
    // and size 0.
    EXPECT_EQ(p.blob, std::string(1, '\0'));
    const auto e = entries(p.index);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].path, "\\303\\251.js");
    EXPECT_EQ(e[0].offset, "0");
    EXPECT_EQ(e[0].size, 0u);
}

TEST(Pack, AMissingOrEmptyTreeIsAnError) {
    TmpDir t;
    // A new TmpDir has no files in it, which is the empty case.
    EXPECT_THROW(packTree(t.path(), kTypes), ToolError);
    EXPECT_THROW(packTree(t.path() / "missing", kTypes), ToolError);
}
