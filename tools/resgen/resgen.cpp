#include "resgen/resgen.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "common/files.h"

namespace vexaro {
namespace {

void put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& s, uint32_t v) {
    put16(s, static_cast<uint16_t>(v & 0xffff));
    put16(s, static_cast<uint16_t>(v >> 16));
}

// A resource-script string literal: plain printable ASCII, quotes doubled.
bool rcString(const std::string& s, std::string& out) {
    out = "\"";
    for (unsigned char c : s) {
        if (c < 0x20 || c >= 0x7f) return false;
        if (c == '"') out += '"';
        out += static_cast<char>(c);
    }
    out += '"';
    return true;
}

std::string rcPath(const std::string& p) {
    std::string out = "\"";
    for (char c : p) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

Resources makeResources(const std::string& brandJson, const std::filesystem::path& iconDir,
                        const std::string& manifest, const std::string& icoPath) {
    const auto brand = nlohmann::json::parse(brandJson, nullptr, false);
    if (!brand.is_object() || !brand.value("authorAscii", nlohmann::json()).is_string()) {
        throw ToolError("the author credit has no authorAscii");
    }
    const std::string author = brand["authorAscii"].get<std::string>();
    const std::string phone = brand.value("phoneDisplay", nlohmann::json()).is_string()
                                  ? brand["phoneDisplay"].get<std::string>()
                                  : "";
    std::string description = "Vexaro - " + author;
    if (!phone.empty()) description += " - " + phone;
    std::string descLit, authorLit;
    if (author.empty() || !rcString(description, descLit) || !rcString(author, authorLit)) {
        throw ToolError("the author credit must be plain printable ASCII");
    }

    // Icon file: directory, five entries, then the PNG images.
    const int sizes[] = {256, 64, 48, 32, 16};
    std::vector<std::string> images;
    for (int s : sizes) {
        const std::filesystem::path p = iconDir / ("icon-" + std::to_string(s) + ".png");
        std::string png = readFile(p);
        if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
            throw ToolError(p.string() + " is not a PNG");
        }
        images.push_back(std::move(png));
    }
    Resources out;
    std::string& ico = out.ico;
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, static_cast<uint16_t>(images.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const int s = sizes[i];
        ico.push_back(static_cast<char>(s >= 256 ? 0 : s));
        ico.push_back(static_cast<char>(s >= 256 ? 0 : s));
        ico.push_back(0);  // colour count
        ico.push_back(0);  // reserved
        put16(ico, 1);     // planes
        put16(ico, 32);    // bits per pixel
        put32(ico, static_cast<uint32_t>(images[i].size()));
        put32(ico, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto& img : images) ico += img;

    std::ostringstream rc;
    rc << "// Written by resgen; do not edit.\n"
       << "LANGUAGE 0, 0\n"
       << "1 ICON " << rcPath(icoPath) << "\n\n"
       << "LANGUAGE 9, 1\n"
       << "1 24 " << rcPath(manifest) << "\n\n"
       << "LANGUAGE 9, 1\n"
       << "1 VERSIONINFO\n"
       << "FILEVERSION 1,0,1,0\n"
       << "PRODUCTVERSION 1,0,1,0\n"
       << "FILEFLAGSMASK 0x3F\n"
       << "FILEFLAGS 0x0\n"
       << "FILEOS 0x40004\n"
       << "FILETYPE 0x1\n"
       << "FILESUBTYPE 0x0\n"
       << "BEGIN\n"
       << "  BLOCK \"StringFileInfo\"\n"
       << "  BEGIN\n"
       << "    BLOCK \"040904B0\"\n"
       << "    BEGIN\n"
       << "      VALUE \"FileDescription\", " << descLit << "\n"
       << "      VALUE \"FileVersion\", \"1.0.1.0\"\n"
       << "      VALUE \"LegalCopyright\", " << authorLit << "\n"
       << "      VALUE \"ProductName\", \"Vexaro\"\n"
       << "      VALUE \"ProductVersion\", \"1.0.1.0\"\n"
       << "    END\n"
       << "  END\n"
       << "  BLOCK \"VarFileInfo\"\n"
       << "  BEGIN\n"
       << "    VALUE \"Translation\", 0x409, 0x4B0\n"
       << "  END\n"
       << "END\n";
    out.rc = rc.str();
    return out;
}

}  // namespace vexaro
