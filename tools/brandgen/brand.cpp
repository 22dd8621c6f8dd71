/*
 * Builds the forms of an author credit from raw settings, stores and reloads them as JSON, and
 * fills text templates with them. makeBrand checks its inputs and derives the remaining fields,
 * brandJson and parseBrandJson carry a Brand from one run of the tool to the next, and
 * fillTemplate puts it into a template. Text is decoded by next both when the folding table is
 * built and when letters are looked up in it, so the two sides agree on code points. That table is
 * the only shared state, filled once and then only read.
 */
#include "brandgen/brand.h"

#include <map>
#include <nlohmann/json.hpp>

#include "common/files.h"

namespace vexaro {

namespace {

// Each line: the ASCII letter, then every letter that folds to it.
const char* const kFolds[] = {
    "aàáảãạăằắẳẵặâầấẩẫậäåāą",
    "AÀÁẢÃẠĂẰẮẲẴẶÂẦẤẨẪẬÄÅĀĄ",
    "eèéẻẽẹêềếểễệëēęě",
    "EÈÉẺẼẸÊỀẾỂỄỆËĒĘĚ",
    "iìíỉĩịîïī",
    "IÌÍỈĨỊÎÏĪ",
    "oòóỏõọôồốổỗộơờớởỡợöøō",
    "OÒÓỎÕỌÔỒỐỔỖỘƠỜỚỞỠỢÖØŌ",
    "uùúủũụưừứửữựûüūů",
    "UÙÚỦŨỤƯỪỨỬỮỰÛÜŪŮ",
    "yỳýỷỹỵÿ",
    "YỲÝỶỸỴŸ",
    "dđ",
    "DĐ",
    "cçč",
    "CÇČ",
    "nñň",
    "NÑŇ",
    "sšś",
    "SŠŚ",
    "zžź",
    "ZŽŹ",
    "-–—",
    "'‘’",
    "\"“”",
    " \u00a0",
};

// Reads one code point of valid or invalid UTF-8; an invalid byte reads as U+FFFD.
unsigned next(const std::string& s, size_t& i) {
    // Moves i forward on every call, by the whole sequence when it is well formed and by one byte
    // when not, so the callers' loops end and the byte after a broken one is tried afresh. s[i]
    // must exist.
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The leading bits give the length: 0xC4 starts with 110, so two bytes; a lone continuation
    // byte such as 0x91 matches no case and gets 0.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte: for đ (0xC4 0x91) the mask is 0x1F, which leaves 4,
    // and the loop then makes (4 << 6) | 0x11 = 0x111.
    unsigned cp = len == 1 ? c : c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += len;
    return cp;
}

// Maps every further letter of a kFolds row to the row's first character. That first character
// must be a single byte, because it is cut down to a char.
const std::map<unsigned, char>& foldTable() {
    static const std::map<unsigned, char> table = [] {
        std::map<unsigned, char> t;
        for (const char* line : kFolds) {
            std::string s(line);
            size_t i = 0;
            char base = static_cast<char>(next(s, i));
            while (i < s.size()) t[next(s, i)] = base;
        }
        return t;
    }();
    return table;
}

// Both quote signs are escaped too, so a value fits in an attribute with either quote. Going byte
// by byte is enough for UTF-8, whose multi-byte sequences hold no ASCII bytes.
std::string htmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string jsonEscape(const std::string& s) {
    std::string quoted = nlohmann::json(s).dump();
    // dump puts quotes around the text; they are cut off, so the template must supply its own.
    return quoted.substr(1, quoted.size() - 2);
}

void replaceAll(std::string& s, const std::string& marker, const std::string& value) {
    // The search goes on behind the inserted value, so a value that contains the marker is not
    // expanded again and the loop ends.
    for (size_t at = s.find(marker); at != std::string::npos;
         at = s.find(marker, at + value.size()))
        s.replace(at, marker.size(), value);
}

}  // namespace

// Gives at most one character per code point: "Lê" becomes "Le" whether ê is one code point or an
// e with a combining mark. Control characters and letters outside the table become '?'.
std::string foldAscii(const std::string& s) {
    const auto& table = foldTable();
    std::string out;
    for (size_t i = 0; i < s.size();) {
        unsigned cp = next(s, i);
        if (cp >= 0x20 && cp < 0x7F) {
            out += static_cast<char>(cp);
        } else if (cp >= 0x300 && cp <= 0x36F) {
            // A combining mark (text in decomposed form): the letter before it stays.
        } else if (auto it = table.find(cp); it != table.end()) {
            out += it->second;
        } else {
            out += '?';
        }
    }
    return out;
}

std::string phoneDigits(const std::string& raw) {
    std::string digits;
    for (char c : raw) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c != ' ' && c != '.' && c != '-' && c != '(' && c != ')') {
            throw ToolError("VEXARO_PHONE \"" + raw +
                            "\": only digits, spaces, dots, hyphens and parentheses are allowed");
        }
    }
    // Counted after the separators are gone: "(024) 3826-1234" has 11 digits. Input without digits
    // gives an empty result, which means no phone.
    if (digits.size() > 15) throw ToolError("VEXARO_PHONE \"" + raw + "\" has more than 15 digits");
    return digits;
}

std::string phoneDisplay(const std::string& d) {
    std::vector<size_t> groups;
    const size_t n = d.size();
    if (n <= 4) {
        groups = {n};
    } else if (n == 8) {
        groups = {4, 4};
    } else if (n == 10) {
        groups = {4, 3, 3};
    } else if (n == 11) {
        groups = {3, 4, 4};
    } else {
        // Four remaining digits are taken at once, so a single digit is never left over: 7 digits
        // give 3-4, 13 give 3-3-3-4, while 5 give 3-2.
        for (size_t left = n; left > 0;) {
            size_t g = left == 4 ? 4 : left < 3 ? left : 3;
            groups.push_back(g);
            left -= g;
        }
    }
    std::string out;
    size_t at = 0;
    for (size_t g : groups) {
        // An empty number arrives here as one group of 0.
        if (g == 0) continue;
        if (!out.empty()) out += '.';
        out += d.substr(at, g);
        at += g;
    }
    return out;
}

bool publicUrlOk(const std::string& url) {
    const std::string scheme = "https://";
    if (url.compare(0, scheme.size(), scheme) != 0) return false;
    size_t i = scheme.size();
    const size_t hostStart = i;
    auto alnum = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    while (i < url.size() && (alnum(url[i]) || url[i] == '.' || url[i] == '-')) ++i;
    if (i == hostStart || url[hostStart] == '.' || url[hostStart] == '-') return false;
    if (i < url.size() && url[i] == ':') {
        const size_t portStart = ++i;
        while (i < url.size() && url[i] >= '0' && url[i] <= '9') ++i;
        // The length test comes before stoi, which therefore sees at most five digits and cannot
        // overflow; 65535 passes, 65536 does not.
        if (i == portStart || i - portStart > 5 ||
            std::stoi(url.substr(portStart, i - portStart)) > 65535)
            return false;
    }
    if (i == url.size()) return true;
    // Whatever stopped the host scan must open a path or a query, so an '@' or '#' right after the
    // host is refused.
    if (url[i] != '/' && url[i] != '?') return false;
    static const std::string allowed = "-._~!$&'()*+,;=:@/?%";
    for (; i < url.size(); ++i) {
        if (!alnum(url[i]) && allowed.find(url[i]) == std::string::npos) return false;
    }
    return true;
}

Brand makeBrand(const std::string& author, const std::string& phone, const std::string& publicUrl) {
    if (author.find_first_not_of(' ') == std::string::npos)
        throw ToolError("VEXARO_AUTHOR is empty");
    // The cast matters: where char is signed, the bytes of a UTF-8 letter are negative and would
    // count as control characters.
    for (char c : author) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            throw ToolError("VEXARO_AUTHOR holds a control character");
    }
    Brand b;
    b.author = author;
    b.authorAscii = foldAscii(author);
    // The digits come first because the display and tel forms are derived from them; without a
    // phone all three stay empty.
    b.phone = phoneDigits(phone);
    b.phoneDisplay = phoneDisplay(b.phone);
    b.phoneTel = b.phone.empty() ? "" : "tel:" + b.phone;
    if (!publicUrl.empty() && !publicUrlOk(publicUrl))
        throw ToolError("VEXARO_PUBLIC_URL \"" + publicUrl +
                        "\" is not an https address (https://host/path, without #)");
    b.publicUrl = publicUrl;
    return b;
}

std::string brandJson(const Brand& b) {
    // ordered_json keeps the order of insertion. The json command compares this text with the
    // existing file before writing, so a change of order or spacing here rewrites that file.
    nlohmann::ordered_json j;
    j["author"] = b.author;
    j["authorAscii"] = b.authorAscii;
    j["phone"] = b.phone;
    j["phoneDisplay"] = b.phoneDisplay;
    j["phoneTel"] = b.phoneTel;
    j["publicUrl"] = b.publicUrl;
    return j.dump() + "\n";
}

Brand parseBrandJson(const std::string& text) {
    try {
        auto j = nlohmann::json::parse(text);
        Brand b;
        b.author = j.at("author").get<std::string>();
        b.authorAscii = j.at("authorAscii").get<std::string>();
        b.phone = j.at("phone").get<std::string>();
        b.phoneDisplay = j.at("phoneDisplay").get<std::string>();
        b.phoneTel = j.at("phoneTel").get<std::string>();
        // The one optional field: a file without it loads with an empty address, while a missing
        // other field throws.
        b.publicUrl = j.value("publicUrl", std::string());
        return b;
    } catch (const nlohmann::json::exception& e) {
        throw ToolError(std::string("bad brand file: ") + e.what());
    }
}

std::string fillTemplate(const std::string& tmpl, const Brand& b, Escape esc) {
    static const std::string open = "<!--if:phone-->", close = "<!--end:phone-->";
    std::string out;
    // Blocks are resolved before any value goes in, so a block marker inside a value is not taken
    // for one of the template's. "A", a block "B", then "C" gives "ABC" with a phone and "AC"
    // without.
    for (size_t at = 0;;) {
        size_t o = tmpl.find(open, at);
        size_t c = tmpl.find(close, at);
        if (o == std::string::npos) {
            if (c != std::string::npos) throw ToolError("template: " + close + " without " + open);
            out += tmpl.substr(at);
            break;
        }
        if (c == std::string::npos || c < o) throw ToolError("template: unclosed " + open);
        // find returns npos, the largest size_t, when no further opening marker exists, so the
        // comparison holds only for one inside this block.
        if (tmpl.find(open, o + open.size()) < c) throw ToolError("template: nested " + open);
        out += tmpl.substr(at, o - at);
        if (!b.phone.empty()) out += tmpl.substr(o + open.size(), c - o - open.size());
        at = c + close.size();
    }
    auto e = [esc](const std::string& v) {
        return esc == Escape::Html ? htmlEscape(v) : jsonEscape(v);
    };
    replaceAll(out, "__VEXARO_AUTHOR__", e(b.author));
    replaceAll(out, "__VEXARO_PHONE_DISPLAY__", e(b.phoneDisplay));
    replaceAll(out, "__VEXARO_PHONE_TEL__", e(b.phoneTel));
    // Runs after the replacements, so what is left has no value here. Only three markers are
    // filled; authorAscii and publicUrl have none.
    if (size_t left = out.find("__VEXARO_"); left != std::string::npos)
        throw ToolError("template: unknown marker " + out.substr(left, 32));
    return out;
}

}  // namespace vexaro
