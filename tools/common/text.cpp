/*
 * Decodes UTF-8 and builds on it a length in characters, a check for unwanted characters and an
 * accent-free form for comparing texts. Each loop steps by the byte count that codePoint reports,
 * and fold looks letters up in a table that is built once with the same decoder.
 */
#include "common/text.h"

#include <cctype>
#include <cstdio>
#include <map>

namespace vexaro {

unsigned codePoint(const std::string& s, size_t i, size_t& len) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        len = 1;
        return c;
    }
    len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    // The mask leaves the lead byte's payload: 0x1F, 0x0F or 0x07 for two, three or four bytes.
    // The loop below also stops at the end of the text.
    unsigned cp = c & (0x3F >> (len - 1));
    for (size_t k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    return cp;
}

size_t charCount(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0, len = 1; i < s.size(); i += len, ++n) codePoint(s, i, len);
    return n;
}

std::string textFault(const std::string& s) {
    if (s.empty()) return "is empty";
    for (size_t i = 0; i < s.size();) {
        size_t len = 1;
        unsigned cp = codePoint(s, i, len);
        if (cp == '\\') return "holds a backslash";
        // Tested before the control characters, whose ranges include the line feed, carriage
        // return and U+0085 and would give them the vaguer message.
        if (cp == '\n' || cp == '\r' || cp == 0x2028 || cp == 0x2029 || cp == 0x85)
            return "holds a line break";
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04X", cp);
            return std::string("holds the control character U+") + hex;
        }
        // A '<' counts only when a tag could start there: "a < b" passes, "a <b" does not.
        if (cp == '<' && i + 1 < s.size()) {
            unsigned char n = static_cast<unsigned char>(s[i + 1]);
            if (std::isalpha(n) || n == '/' || n == '!') return "holds markup";
        }
        i += len;
    }
    return "";
}

namespace {

// Every precomposed Vietnamese letter, lower and upper case, by its base letter.
const std::map<unsigned, char>& baseLetters() {
    static const std::map<unsigned, char> table = [] {
        const std::pair<char, const char*> rows[] = {
            {'a', "àáảãạăằắẳẵặâầấẩẫậÀÁẢÃẠĂẰẮẲẴẶÂẦẤẨẪẬ"},
            {'e', "èéẻẽẹêềếểễệÈÉẺẼẸÊỀẾỂỄỆ"},
            {'i', "ìíỉĩịÌÍỈĨỊ"},
            {'o', "òóỏõọôồốổỗộơờớởỡợÒÓỎÕỌÔỒỐỔỖỘƠỜỚỞỠỢ"},
            {'u', "ùúủũụưừứửữựÙÚỦŨỤƯỪỨỬỮỰ"},
            {'y', "ỳýỷỹỵỲÝỶỸỴ"},
            {'d', "đĐ"},
        };
        std::map<unsigned, char> t;
        for (const auto& [base, letters] : rows) {
            const std::string s(letters);
            // Both cases map to the lower-case base, so fold needs no separate case step for these
            // letters.
            for (size_t i = 0, len = 1; i < s.size(); i += len) t[codePoint(s, i, len)] = base;
        }
        return t;
    }();
    return table;
}

}  // namespace

std::string fold(const std::string& s) {
    const auto& base = baseLetters();
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t len = 1;
        const unsigned cp = codePoint(s, i, len);
        if (cp < 0x80) {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(cp)));
        } else if (auto it = base.find(cp); it != base.end()) {
            // "Đường" becomes "duong". Letters outside the table, such as ü, keep their bytes in
            // the branch below.
            out += it->second;
        } else if (cp < 0x300 || cp > 0x36F) {
            out.append(s, i, len);
        }
        i += len;
    }
    return out;
}

}  // namespace vexaro
