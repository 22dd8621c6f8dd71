// The page and manifest templates of app/, filled with a credit, as the build serves them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "brandgen/brand.h"
#include "common/files.h"

using namespace vexaro;

namespace {

// Reads the template from the source tree and fills it with HTML escaping; both page tests start
// from this text.
std::string page(const Brand& b) {
    return fillTemplate(readFile(std::string(VEXARO_REPO) + "/app/index.html"), b, Escape::Html);
}

// Positions of `parts` in `text`, each searched after the one before; -1 marks a missing one.
std::vector<long> positions(const std::string& text, const std::vector<std::string>& parts) {
    std::vector<long> at;
    size_t from = 0;
    for (const std::string& p : parts) {
        // The search starts where the last found part ended, so a part that occurs only earlier in
        // the text counts as missing, and two equal parts need two occurrences.
        size_t i = text.find(p, from);
        at.push_back(i == std::string::npos ? -1 : static_cast<long>(i));
        // After a miss the start stays where it was, so one absent part does not drag down those
        // behind it: looking for a, x, c in "a b c" gives 0, -1, 4.
        if (i != std::string::npos) from = i + p.size();
    }
    return at;
}

// Uses EXPECT rather than ASSERT, so a single run lists all the parts that are missing or
// misplaced.
void expectInOrder(const std::string& text, const std::vector<std::string>& parts) {
    const auto at = positions(text, parts);
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_GE(at[i], 0) << "missing or out of order: " << parts[i];
}

}  // namespace

TEST(Templates, PageHeadAndBodyInOrder) {
    // The phone number goes in without dots. The list below expects it dotted, 0912.345.678, where
    // it is shown, and bare in the tel: link.
    const std::string html = page(makeBrand("Lê Hà", "0912345678"));
    // Only the order of these pieces is fixed; other markup may stand between them. To move an
    // element in app/index.html, move its line here as well.
    expectInOrder(html, {
                            "<html lang=\"vi\" translate=\"no\">",
                            "<meta charset=\"utf-8\">",
                            "content=\"width=device-width, initial-scale=1, viewport-fit=cover\"",
                            "<title>Vexaro – Lê Hà</title>",
                            "<meta name=\"description\"",
                            "<meta name=\"theme-color\" content=\"#0b5cab\">",
                            "<link rel=\"manifest\" href=\"manifest.webmanifest\">",
                            "<link rel=\"icon\" href=\"icons/icon-192.png\">",
                            "<link rel=\"apple-touch-icon\" href=\"icons/icon-192.png\">",
                            "<meta name=\"apple-mobile-web-app-capable\" content=\"yes\">",
                            "<meta name=\"mobile-web-app-capable\" content=\"yes\">",
                            "data-theme",
                            "<script async fetchpriority=\"high\" id=\"qdata\" "
                            "src=\"data/questions.js\"></script>",
                            "<link rel=\"stylesheet\" href=\"style.css\">",
                            "<script defer blocking=\"render\" src=\"app.js\"></script>",
                            "</head>",
                            "<header class=\"topbar\">",
                            "<a class=\"brand\" href=\"#/home\">",
                            "<span class=\"logo avatar\" title=\"Lê Hà\" role=\"img\" aria-label=\"Lê Hà\">",
                            "<b>Vexaro</b>",
                            "Bộ câu hỏi Cục CSGT – Bộ Công an",
                            "<div class=\"top-actions\">",
                            "id=\"clsPill\"",
                            "<b id=\"clsPillName\"></b>",
                            "id=\"themeBtn\"",
                            "<main id=\"app\" tabindex=\"-1\"></main>",
                            "<footer id=\"footer\" class=\"footer\">",
                            "<div class=\"author\"><span class=\"avatar av-sm\" aria-hidden=\"true\"></span>",
                            "Tác giả: <b>Lê Hà</b> · Điện thoại liên hệ: "
                            "<a href=\"tel:0912345678\"><b>0912.345.678</b></a>",
                            "Dữ liệu: Bộ 600 câu hỏi",
                            "</footer>",
                            "<div id=\"modal\" class=\"modal hidden\" role=\"dialog\" "
                            "aria-modal=\"true\"></div>",
                            "</body>",
                        });
    // The data script, asked for first, runs whenever it arrives; the application script runs
    // before the first paint, once the page is parsed, and is the only other script with a source.
    EXPECT_EQ(html.find(" defer"), html.find("<script defer blocking=\"render\" src=\"app.js\"") + 7);
    // Searching again from one character past the first hit shows that no second " defer" follows.
    // The 7 above is the length of "<script", after which the attribute's leading space stands.
    EXPECT_EQ(html.find(" defer", html.find(" defer") + 1), std::string::npos);
    // Both known scripts put another attribute before src, so a tag that opens with src would be
    // an additional script.
    EXPECT_EQ(html.find("<script src="), std::string::npos);
    const size_t async = html.find(" async");
    // The same pair of checks as for defer: the first " async" lies 7 characters into the tag of
    // the data script, and the next line finds no other in the page.
    EXPECT_EQ(async, html.find("<script async fetchpriority=\"high\" id=\"qdata\"") + 7);
    EXPECT_EQ(html.find(" async", async + 1), std::string::npos);
    // The filled page must carry no HTML comments.
    EXPECT_EQ(html.find("<!--"), std::string::npos);
}

TEST(Templates, PageWithoutPhoneHasNoPhonePiece) {
    // An empty string stands for a credit without a phone.
    const std::string html = page(makeBrand("Lê Hà", ""));
    // The closing span must follow the name directly, which shows that nothing is left between
    // them.
    EXPECT_NE(html.find("Tác giả: <b>Lê Hà</b></span>"), std::string::npos);
    // The separator dot is searched for too, since it would dangle after the name if only the
    // number and its label were dropped.
    for (const char* piece : {"Điện thoại", "tel:", " · "})
        EXPECT_EQ(html.find(piece), std::string::npos) << piece;
}

TEST(Templates, ManifestFieldsInOrder) {
    // The name holds quotes on purpose: unless Escape::Json turns them into \", the parse below
    // throws and the test fails.
    const std::string text =
        fillTemplate(readFile(std::string(VEXARO_REPO) + "/app/manifest.webmanifest"),
                     makeBrand("Lê \"Hà\"", ""), Escape::Json);
    // ordered_json keeps the keys in file order, whereas plain json would sort them and make the
    // order check below meaningless.
    const auto m = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto it = m.begin(); it != m.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "short_name", "description", "start_url",
                                              "scope", "display", "background_color", "theme_color",
                                              "lang", "icons"}));
    // Parsing undoes the escaping, so the quotes come back as they were given.
    EXPECT_EQ(m["name"], "Vexaro – Lê \"Hà\"");
    EXPECT_EQ(m["short_name"], "Vexaro");
    EXPECT_EQ(m["start_url"], "./index.html");
    EXPECT_EQ(m["theme_color"], "#0b5cab");
    // The icons are dumped and parsed again as plain json, so that the key order inside an icon
    // does not matter in the comparison. The order of the two icons still does.
    const auto icons = nlohmann::json::parse(m["icons"].dump());
    EXPECT_EQ(icons, nlohmann::json::parse(R"js([
      {"src":"icons/icon-192.png","sizes":"192x192","type":"image/png","purpose":"any maskable"},
      {"src":"icons/icon-512.png","sizes":"512x512","type":"image/png","purpose":"any maskable"}
    ])js"));
}
