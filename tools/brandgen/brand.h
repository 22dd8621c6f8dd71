// The author credit: its forms (ASCII name, phone display forms) and the template filling.
#pragma once

#include <string>

namespace vexaro {

struct Brand {
    std::string author;        // as given, UTF-8
    std::string authorAscii;   // without diacritics, plain ASCII
    std::string phone;         // digits only, or empty
    std::string phoneDisplay;  // digit groups joined by dots, or empty
    std::string phoneTel;      // "tel:" + digits, or empty
    std::string publicUrl;     // the https address of a hosted copy, or empty
};

/** `s` in plain ASCII: Vietnamese and other Latin letters lose their marks (đ→d, Đ→D). */
std::string foldAscii(const std::string& s);

/** The digits of a phone number written with spaces, dots, hyphens or parentheses. */
std::string phoneDigits(const std::string& raw);

/**
 * Dotted display form: 10 digits 4-3-3 (0912.345.678), 11 digits 3-4-4 (024.3826.1234),
 * 8 digits 4-4 (1900.1234), up to 4 digits as they are, other lengths in threes from the left
 * with a lone last digit joining the group before it.
 */
std::string phoneDisplay(const std::string& digits);

/**
 * Whether `url` can name the hosted copy: "https://", a host name (with an optional port), then
 * an optional path and query of URL characters; no fragment, which the app fills itself.
 */
bool publicUrlOk(const std::string& url);

/**
 * All forms of the credit; throws ToolError for an empty author, an unusable number or a public
 * address that `publicUrlOk` refuses (an empty one means none).
 */
Brand makeBrand(const std::string& author, const std::string& phone,
                const std::string& publicUrl = "");

std::string brandJson(const Brand& b);
Brand parseBrandJson(const std::string& json);

enum class Escape { Html, Json };

/**
 * Fills a template: __VEXARO_AUTHOR__, __VEXARO_PHONE_DISPLAY__ and __VEXARO_PHONE_TEL__ become
 * the escaped values, and a block <!--if:phone-->…<!--end:phone--> stays only when a phone is
 * set (its markers always go). Throws ToolError on an unknown __VEXARO_ marker or an unclosed
 * block.
 */
std::string fillTemplate(const std::string& tmpl, const Brand& b, Escape esc);

}  // namespace vexaro
