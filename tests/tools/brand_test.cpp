// The author credit: phone forms, ASCII folding and the filled templates.
#include "brandgen/brand.h"

#include <gtest/gtest.h>

#include "common/files.h"

using namespace vexaro;

// Up to four digits stay as they are. The cases with 8, 10 and 11 digits are split 4-4, 4-3-3 and
// 3-4-4. The other lengths go in threes from the left, and a single digit left over joins the
// group before it, so 1234567 gives 123.4567 and not 123.456.7.
TEST(Brand, PhoneDisplayForms) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"113", "113"},
        {"1900", "1900"},
        {"19001234", "1900.1234"},
        {"0912345678", "0912.345.678"},
        {"02438261234", "024.3826.1234"},
        {"12345", "123.45"},
        {"123456", "123.456"},
        {"1234567", "123.4567"},
        {"123456789", "123.456.789"},
        {"841234567890", "841.234.567.890"},
        {"8412345678901", "841.234.567.8901"},
    };
    for (const auto& [digits, display] : cases) EXPECT_EQ(phoneDisplay(digits), display) << digits;
}

TEST(Brand, PhoneDigitsDropSeparatorsAndRefuseOtherCharacters) {
    EXPECT_EQ(phoneDigits("0912 345 678"), "0912345678");
    EXPECT_EQ(phoneDigits("(024) 3826-1234"), "02438261234");
    EXPECT_EQ(phoneDigits("0912.345.678"), "0912345678");
    // A plus sign and letters are refused rather than dropped. The last entry is all digits and
    // fails only for its length of 16.
    for (const char* bad : {"+84 912 345 678", "0912-ABC", "0912345678 ext 2", "1234567890123456"})
        EXPECT_THROW(phoneDigits(bad), ToolError) << bad;
}

// Accents are removed whether they are part of the letter or follow it as combining marks, which
// leave nothing behind. A character with no plain form gives one question mark per character, not
// per byte: the last one in the table takes three bytes in UTF-8 and still gives a single mark.
TEST(Brand, FoldsToPlainAscii) {
    const std::pair<const char*, const char*> cases[] = {
        {"Nhóm phát triển Vexaro", "Nhom phat trien Vexaro"},
        {"ThS. Nguyễn Văn Đức", "ThS. Nguyen Van Duc"},
        {"TS. ĐẶNG THỊ HỒNG NHUNG", "TS. DANG THI HONG NHUNG"},
        {"Lưu Quý Ước, Phạm Ỷ Lan", "Luu Quy Uoc, Pham Y Lan"},
        {"Nguye\xcc\x82\xcc\x83n", "Nguyen"},  // decomposed: e + circumflex + tilde
        {"A – B “C”", "A - B \"C\""},
        {"Zoë Ærø 李", "Zoe ?ro ?"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(foldAscii(in), out) << in;
}

TEST(Brand, FormsWithAndWithoutAPhone) {
    const Brand with = makeBrand("ThS. Lê Hà", "0912 345 678");
    EXPECT_EQ(with.authorAscii, "ThS. Le Ha");
    EXPECT_EQ(with.phone, "0912345678");
    EXPECT_EQ(with.phoneDisplay, "0912.345.678");
    EXPECT_EQ(with.phoneTel, "tel:0912345678");
    // Without a number the tel form is empty too, not a bare prefix.
    const Brand none = makeBrand("ThS. Lê Hà", "");
    EXPECT_EQ(none.phone, "");
    EXPECT_EQ(none.phoneDisplay, "");
    EXPECT_EQ(none.phoneTel, "");
    // An author made of blanks alone is refused like a missing one, and so is a control character
    // within the name.
    EXPECT_THROW(makeBrand("  ", ""), ToolError);
    EXPECT_THROW(makeBrand("A\tB", ""), ToolError);
}

TEST(Brand, JsonRoundTrip) {
    const Brand b = makeBrand("Đỗ \"Bé\" Ngọc", "0912345678");
    // The field order is fixed, and publicUrl is written even when it is empty. The quotes in the
    // name show that both the original and the ASCII form are escaped.
    EXPECT_EQ(brandJson(b),
              "{\"author\":\"Đỗ \\\"Bé\\\" Ngọc\",\"authorAscii\":\"Do \\\"Be\\\" Ngoc\","
              "\"phone\":\"0912345678\",\"phoneDisplay\":\"0912.345.678\","
              "\"phoneTel\":\"tel:0912345678\",\"publicUrl\":\"\"}\n");
    const Brand back = parseBrandJson(brandJson(b));
    EXPECT_EQ(back.author, b.author);
    EXPECT_EQ(back.phoneTel, b.phoneTel);
    EXPECT_THROW(parseBrandJson("{\"author\":1}"), ToolError);
}

// The address is optional, but when given it must use https and have a host that does not start
// with a dot. A port, path and query are kept exactly as typed. Fragments, spaces, quotes, angle
// brackets and line feeds are refused, and so is port 99999, which is above the limit of 65535.
TEST(Brand, PublicUrlIsAnHttpsAddressOrNone) {
    for (const char* good :
         {"https://vexaro.example.vn", "https://vexaro.example.vn/",
          "https://h.example:8443/on-tap/index.html", "https://example.org/app/?src=qr"})
        EXPECT_EQ(makeBrand("Lê Hà", "", good).publicUrl, good) << good;
    EXPECT_EQ(makeBrand("Lê Hà", "", "").publicUrl, "");
    for (const char* bad :
         {"http://vexaro.example.vn", "https://", "https:///path", "https://.example",
          "https://a.example/#/home", "https://a.example/x y", "https://a.example/\"x",
          "https://a.example/<b>", "https://a.example:99999", "javascript:alert(1)",
          "https://a.example\n", "ftp://a.example"})
        EXPECT_THROW(makeBrand("Lê Hà", "", bad), ToolError) << bad;
    const Brand b = makeBrand("Lê Hà", "", "https://a.example/app/");
    EXPECT_EQ(parseBrandJson(brandJson(b)).publicUrl, "https://a.example/app/");
    // A file of an older build, without the field, reads as none.
    EXPECT_EQ(parseBrandJson("{\"author\":\"A\",\"authorAscii\":\"A\",\"phone\":\"\","
                             "\"phoneDisplay\":\"\",\"phoneTel\":\"\"}")
                  .publicUrl,
              "");
}

TEST(Brand, HtmlTemplate) {
    const std::string tmpl =
        "<title>Vexaro – __VEXARO_AUTHOR__</title><p>Tác giả: <b>__VEXARO_AUTHOR__</b>"
        "<!--if:phone--> · Điện thoại liên hệ: <a href=\"__VEXARO_PHONE_TEL__\">"
        "<b>__VEXARO_PHONE_DISPLAY__</b></a><!--end:phone--></p>";
    EXPECT_EQ(fillTemplate(tmpl, makeBrand("A & B <C> \"D\" 'E'", "0912345678"), Escape::Html),
              "<title>Vexaro – A &amp; B &lt;C&gt; &quot;D&quot; &#39;E&#39;</title>"
              "<p>Tác giả: <b>A &amp; B &lt;C&gt; &quot;D&quot; &#39;E&#39;</b>"
              " · Điện thoại liên hệ: <a href=\"tel:0912345678\"><b>0912.345.678</b></a></p>");
    // Without a phone, everything between the two markers goes along with them, including the
    // separator and the label, so no empty link remains. With a phone, only the markers go.
    EXPECT_EQ(fillTemplate(tmpl, makeBrand("Lê Hà", ""), Escape::Html),
              "<title>Vexaro – Lê Hà</title><p>Tác giả: <b>Lê Hà</b></p>");
}

// The placeholder already stands inside a JSON string, so the value goes in escaped but without
// quotes of its own. The single backslash in the name comes out as two.
TEST(Brand, JsonTemplate) {
    EXPECT_EQ(fillTemplate("{\"name\": \"Vexaro – __VEXARO_AUTHOR__\"}",
                           makeBrand("Hà \"Nội\" \\ 1", ""), Escape::Json),
              "{\"name\": \"Vexaro – Hà \\\"Nội\\\" \\\\ 1\"}");
}

TEST(Brand, RefusesBrokenTemplates) {
    // The brand has a phone, so the conditional blocks would be kept; the markers must still pair
    // up. The cases are an unknown placeholder, a block never closed, one never opened, a pair in
    // the wrong order and a block opened twice.
    const Brand b = makeBrand("Lê Hà", "0912345678");
    for (const char* tmpl :
         {"__VEXARO_AUTHR__", "<!--if:phone-->x", "x<!--end:phone-->",
          "<!--end:phone--><!--if:phone-->", "<!--if:phone--><!--if:phone--><!--end:phone-->"})
        EXPECT_THROW(fillTemplate(tmpl, b, Escape::Html), ToolError) << tmpl;
}
