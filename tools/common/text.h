// UTF-8 text helpers shared by the build tools: the rules a served text obeys, its length in
// characters, and the accent-free folded form the app searches with.
#pragma once

#include <string>

namespace vexaro {

/** The code point at s[i] (valid UTF-8 assumed); `len` gets its byte count. */
unsigned codePoint(const std::string& s, size_t i, size_t& len);

/** Number of code points in `s`. */
size_t charCount(const std::string& s);

/**
 * What keeps `s` out of a served data file, as a phrase ("holds a backslash", "holds markup",
 * "is empty"...), or the empty text when nothing does: no backslash, line break, control
 * character or markup.
 */
std::string textFault(const std::string& s);

/**
 * Lower case without accents, as the app compares texts: Vietnamese letters lose their marks,
 * "đ" becomes "d", combining marks are dropped; other characters stay as they are.
 */
std::string fold(const std::string& s);

}  // namespace vexaro
