/*
 * Rewrites Windows paths and quotes arguments purely as text, without asking the file system.
 * winJoin glues the parts and hands them to winClean, which cuts off the volume measured by
 * volumeLength, resolves the remaining elements on a stack and puts the pieces back together.
 * winCommandLine runs the program and each argument through winQuote. The functions share no
 * state.
 */
#include "winpath.h"

namespace vexaro {
namespace {

bool isSep(char c) {
    return c == '\\' || c == '/';
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Length of the volume prefix: "C:" or a UNC "\\server\share".
size_t volumeLength(const std::string& p) {
    if (p.size() >= 2 && isLetter(p[0]) && p[1] == ':') return 2;
    if (p.size() >= 5 && isSep(p[0]) && isSep(p[1]) && !isSep(p[2]) && p[2] != '.') {
        size_t n = 3;
        while (n < p.size() && !isSep(p[n])) ++n;  // server
        // A server without a share is no volume, so "\\server" counts as plain rooted text and
        // cleans to "\server".
        if (n >= p.size()) return 0;
        ++n;
        if (n >= p.size() || isSep(p[n])) return 0;
        while (n < p.size() && !isSep(p[n])) ++n;  // share
        return n;
    }
    return 0;
}

}  // namespace

std::string winClean(const std::string& path) {
    const size_t vol = volumeLength(path);
    std::string volume = path.substr(0, vol);
    for (char& c : volume) {
        if (c == '/') c = '\\';
    }
    const bool rooted = vol < path.size() && isSep(path[vol]);
    std::vector<std::string> elems;
    size_t i = vol;
    while (i < path.size()) {
        while (i < path.size() && isSep(path[i])) ++i;
        size_t j = i;
        while (j < path.size() && !isSep(path[j])) ++j;
        if (j > i) {
            std::string e = path.substr(i, j - i);
            if (e == ".") {
            } else if (e == "..") {
                // A ".." cancels the element before it; with none left it is dropped at a root and
                // kept otherwise: "a\..\..\b" gives "..\b", "\..\a" gives "\a".
                if (!elems.empty() && elems.back() != "..") {
                    elems.pop_back();
                } else if (!rooted) {
                    elems.push_back(e);
                }
            } else {
                elems.push_back(e);
            }
        }
        i = j;
    }
    std::string out = volume;
    if (rooted) out += '\\';
    for (size_t k = 0; k < elems.size(); ++k) {
        if (k > 0) out += '\\';
        out += elems[k];
    }
    if (out.empty()) return ".";
    return out;
}

std::string winJoin(const std::vector<std::string>& parts) {
    std::string joined;
    for (const auto& p : parts) {
        if (p.empty()) continue;
        if (!joined.empty()) joined += '\\';
        joined += p;
    }
    // winClean would turn empty text into ".".
    if (joined.empty()) return "";
    return winClean(joined);
}

std::string winQuote(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // A run of n backslashes before a quote becomes 2n+1, so one gives three: the reader
            // halves them and takes the quote literally.
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    // Doubled so that the last backslash of the argument does not escape the closing quote.
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

std::string winCommandLine(const std::string& program, const std::vector<std::string>& args) {
    std::string line = winQuote(program);
    for (const auto& a : args) {
        line += ' ';
        line += winQuote(a);
    }
    return line;
}

}  // namespace vexaro
