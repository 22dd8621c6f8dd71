// The offline worker's precache list (byte order of paths) and cache name (MD5 of the contents).
#include "swgen/precache.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "tmpdir.h"

using namespace vexaro;

namespace {

// The names probe the byte order: a dash sorts before a dot and a dot before a slash, "Z" before
// "a", and the é after all ASCII. q010 is written before q002, so the order of creation can't pass
// for sorting.
void writeTree(const TmpDir& t) {
    t.write("sw.js", "worker");
    t.write("index.html", "<p>i</p>");
    t.write("app.js", "a");
    t.write("a.b", "dot");
    t.write("a/b", "slash");
    t.write("a-b", "dash");
    t.write("Z.txt", "upper");
    t.write("\xc3\xa9.txt", "accent");
    // Only the worker at the root is left out of the list; a file of the same name in a directory
    // is ordinary content.
    t.write("img/sw.js", "nested worker");
    t.write("img/q010.webp", "ten");
    t.write("img/q002.webp", "two");
}

}  // namespace

TEST(Precache, ListsEveryFileButTheWorkerInByteOrder) {
    TmpDir t;
    writeTree(t);
    // "./" is the address of the site's root. It is listed beside index.html and is not a file in
    // the tree.
    const std::vector<std::string> expected = {
        "./",        "Z.txt",      "a-b",           "a.b",
        "a/b",       "app.js",     "img/q002.webp", "img/q010.webp",
        "img/sw.js", "index.html", "\xc3\xa9.txt"};
    EXPECT_EQ(precacheList(t.path()), expected);
}

TEST(Precache, CacheNameIsTheMd5OfTheContentsInListOrder) {
    TmpDir t;
    writeTree(t);
    // md5 of "upper" "dash" "dot" "slash" "a" "two" "ten" "nested worker" "<p>i</p>" "accent"
    EXPECT_EQ(cacheName(t.path(), precacheList(t.path())), "vexaro-7f4a10464c");
    // Any change of content changes the name.
    t.write("img/q002.webp", "tw0");
    EXPECT_NE(cacheName(t.path(), precacheList(t.path())), "vexaro-7f4a10464c");
}

TEST(Precache, TreeOfOnlyTheWorker) {
    TmpDir t;
    t.write("sw.js", "worker");
    const auto list = precacheList(t.path());
    EXPECT_EQ(list, std::vector<std::string>{"./"});
    // The list has one element but no file, so nothing is hashed.
    EXPECT_EQ(cacheName(t.path(), list), "vexaro-d41d8cd98f");  // md5 of nothing
}

TEST(Precache, FillsBothMarkersOfTheTemplate) {
    const std::string tmpl =
        "const CACHE = '__VEXARO_CACHE_NAME__';\nconst PRECACHE = __VEXARO_PRECACHE_LIST__;\n";
    // The name goes between quotes, while the list is put in as a JSON array that brings its own;
    // a quote inside a path is escaped.
    EXPECT_EQ(fillWorker(tmpl, "vexaro-0123456789", {"./", "app.js", "img/q\"1.webp"}),
              "const CACHE = 'vexaro-0123456789';\n"
              "const PRECACHE = [\"./\",\"app.js\",\"img/q\\\"1.webp\"];\n");
}

TEST(Precache, RefusesATemplateWithoutEachMarkerExactlyOnce) {
    const std::vector<std::string> list = {"./"};
    // In order: no name, no list, a name without its quotes, the name twice, the list twice. The
    // third shows that the quotes are part of what is searched for.
    for (const std::string tmpl : {
             "const PRECACHE = __VEXARO_PRECACHE_LIST__;",
             "const CACHE = '__VEXARO_CACHE_NAME__';",
             "const CACHE = __VEXARO_CACHE_NAME__; const PRECACHE = __VEXARO_PRECACHE_LIST__;",
             "'__VEXARO_CACHE_NAME__' '__VEXARO_CACHE_NAME__' __VEXARO_PRECACHE_LIST__",
             "'__VEXARO_CACHE_NAME__' __VEXARO_PRECACHE_LIST__ __VEXARO_PRECACHE_LIST__",
         }) {
        EXPECT_THROW(fillWorker(tmpl, "vexaro-0123456789", list), ToolError) << tmpl;
    }
}
