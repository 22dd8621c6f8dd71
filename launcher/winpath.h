// Windows path joining and command-line quoting, as plain text functions.
#pragma once

#include <string>
#include <vector>

namespace vexaro {

// Joins the non-empty parts with one backslash and cleans the result: forward slashes become
// backslashes, repeated separators collapse, "." and ".." elements are resolved lexically,
// the volume ("C:" or "\\server\share") is kept. Empty when every part is empty.
std::string winJoin(const std::vector<std::string>& parts);
std::string winClean(const std::string& path);

// Quotes one argument so that CommandLineToArgvW reads it back unchanged.
std::string winQuote(const std::string& arg);
// The program followed by its arguments, each quoted as needed, separated by single spaces.
std::string winCommandLine(const std::string& program, const std::vector<std::string>& args);

}  // namespace vexaro
