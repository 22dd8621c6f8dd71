/*
 * Checks three string helpers used to build a Windows command line: joining path parts, quoting
 * one argument, and putting a program and its arguments together. The tests compare exact strings,
 * so they start no process and need no file to exist. The command line cases build on the quoting
 * ones: parts with a space come out quoted, the others stay bare.
 */
#include "winpath.h"

#include <gtest/gtest.h>

namespace vexaro {
namespace {

TEST(WinJoin, JoinsWithOneBackslashAndCleans) {
    const struct {
        std::vector<std::string> parts;
        std::string want;
    } cases[] = {
        {{"C:\\Program Files (x86)", "Microsoft", "Edge", "Application", "msedge.exe"},
         "C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe"},
        {{"C:\\Users\\An\\AppData\\Local\\", "Vexaro"}, "C:\\Users\\An\\AppData\\Local\\Vexaro"},
        {{"C:/Users//An/", "Vexaro"}, "C:\\Users\\An\\Vexaro"},
        {{"C:\\a\\.\\b\\..\\c", "d"}, "C:\\a\\c\\d"},
        {{"C:\\", "..", "x"}, "C:\\x"},
        {{"\\\\server\\share\\apps", "Vexaro"}, "\\\\server\\share\\apps\\Vexaro"},
        {{"rel", "..", "..", "x"}, "..\\x"},
        {{"", "Vexaro"}, "Vexaro"},
        {{"C:", "Vexaro"}, "C:\\Vexaro"},
        {{"a", ".."}, "."},
        {{"", ""}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(winJoin(c.parts), c.want) << c.want;
}

// Backslashes are doubled only in front of a quote, the closing one included, so a directory
// ending in one backslash ends in two. An empty argument needs its quotes, or it would vanish from
// the command line.
TEST(WinQuote, ReadsBackUnderTheStandardRules) {
    const struct {
        std::string arg, want;
    } cases[] = {
        {"--no-first-run", "--no-first-run"},
        {"", "\"\""},
        {"--user-data-dir=C:\\Users\\Anh Minh\\AppData\\Local\\Vexaro",
         "\"--user-data-dir=C:\\Users\\Anh Minh\\AppData\\Local\\Vexaro\""},
        {"C:\\dir with space\\", "\"C:\\dir with space\\\\\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
        {"a\\b c", "\"a\\b c\""},
        {"tab\there", "\"tab\there\""},
    };
    for (const auto& c : cases) EXPECT_EQ(winQuote(c.arg), c.want) << c.arg;
}

TEST(WinCommandLine, ProgramThenArgumentsEachQuotedAsNeeded) {
    EXPECT_EQ(winCommandLine("C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe",
                             {"--app=http://127.0.0.1:48610/?v=20261218025943",
                              "--user-data-dir=C:\\Users\\A B\\Vexaro", "--window-size=1280,880"}),
              "\"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe\" "
              "--app=http://127.0.0.1:48610/?v=20261218025943 "
              "\"--user-data-dir=C:\\Users\\A B\\Vexaro\" --window-size=1280,880");
    EXPECT_EQ(winCommandLine("rundll32", {"url.dll,FileProtocolHandler", "http://x/"}),
              "rundll32 url.dll,FileProtocolHandler http://x/");
}

}  // namespace
}  // namespace vexaro
