/*
 * Lays out puzzles on numbered pages for looking over: four pictures each, with the key, its word
 * in seven languages and the picture credits beside them. makeContactSheet reads the JSON files
 * and the font into one SheetContent, settles which keys to show, and then draws and saves page
 * after page. The drawing helpers only read that content and write into the page image. Missing
 * pictures, words or credits are marked on the page, whereas a missing font, an empty key list or
 * a failed save ends the run with 1.
 */
#include "tools/photos/contact_sheet.h"

#include "tools/photos/emoji_font.h"
#include "tools/photos/image.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

namespace orv::photos {

namespace {

using nlohmann::json;

// Two columns of 15 rows make 30 puzzles a page. Apart from the two counts, these are pixels.
constexpr int kGap = 4, kMargin = 10, kTextWidth = 190, kLine = 12, kColumns = 2,
              kRowsPerSheet = 15;
const char* const kLangs[] = {"en", "de", "fr", "nl", "no", "da", "sv"};

// A file that cannot be opened gives a null value and one that does not parse gives a discarded
// value. Neither is an object, so the is_object checks of the readers treat both as having no
// entries.
json readJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) return json();
    return json::parse(in, nullptr, false);
}

struct FontClose {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

// Draws one line of text at (x, y), top left.
void drawText(Image& img, TTF_Font* font, const std::string& text, float x, float y, SDL_Color c) {
    if (text.empty()) return;
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), c);
    if (!raw) return;
    // RGBA32 puts the bytes in the order r, g, b, a on every machine, which the indexing below
    // relies on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return;
    for (int yy = 0; yy < s->h; ++yy) {
        // Rows are stepped by pitch, as a surface may pad them beyond 4 bytes a pixel.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(yy) * size_t(s->pitch);
        for (int xx = 0; xx < s->w; ++xx) {
            int px = int(x) + xx, py = int(y) + yy;
            // Clips pixel by pixel, so a long credit line is cut off at the edge of the page.
            if (px < 0 || py < 0 || px >= img.width() || py >= img.height()) continue;
            // Alpha is how much of the text colour covers the page. Black text with alpha 51 has a
            // = 0.2 and turns a white channel of 1 into 0.8.
            float a = row[xx * 4 + 3] / 255.0f;
            Pixel& d = img.at(px, py);
            d.r = row[xx * 4] / 255.0f * a + d.r * (1 - a);
            d.g = row[xx * 4 + 1] / 255.0f * a + d.g * (1 - a);
            d.b = row[xx * 4 + 2] / 255.0f * a + d.b * (1 - a);
        }
    }
    SDL_FreeSurface(s);
}

// Empty parts are dropped and spaces are kept: "a,,b," gives "a" and "b", and an empty string
// gives no keys, which makes the caller fall back to sampling.
std::vector<std::string> splitCsv(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t comma = s.find(',', start);
        if (comma == std::string::npos) comma = s.size();
        if (comma > start) out.push_back(s.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

} // namespace

// The credit lines of a key, each once: all four pictures usually share one.
std::string creditText(const json& credits, const std::string& key) {
    std::vector<std::string> lines;
    if (credits.is_object() && credits.contains(key) && credits[key].is_array())
        for (const auto& c : credits[key]) {
            // Asks contains first, because indexing a const object with an absent key is not
            // allowed. Only a real JSON true counts as adapted.
            const bool adapted = c.contains("adapted") && c["adapted"] == true;
            std::string line = "\xC2\xA9 " + c.value("name", std::string("?")) + " - " +
                               (adapted ? "adapted from " : "") + c.value("site", std::string("?"));
            // A linear search keeps the credits in the order of the pictures, which a set would
            // not.
            if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
        }
    std::string out;
    for (const auto& l : lines)
        out += (out.empty() ? "" : " | ") + l;
    return out.empty() ? "no credits" : out;
}

namespace {

// What a sheet shows besides the pictures, read once.
struct SheetContent {
    std::string dir; // the resources' content folder
    // The position of a key, counted from 1, is the number in its caption.
    std::vector<std::string> order;
    json names[std::size(kLangs)];
    json credits;
    // Borrowed from the unique_ptr in makeContactSheet, which closes it.
    TTF_Font* font = nullptr;
    // Side of the square slot for one picture, in pixels.
    int cell = 0;
};

// An unreadable master file gives an empty order. That is an error only when keys have to be
// sampled; keys asked for by name are still drawn, numbered "?".
std::vector<std::string> arcadeOrder(const json& master) {
    std::vector<std::string> order;
    if (master.is_object() && master["arcade"].is_array())
        for (const auto& k : master["arcade"])
            if (k.is_string()) order.push_back(k.get<std::string>());
    return order;
}

// The keys asked for, or `sample` of the category spread evenly over it
// (all of them when `sample` is 0 or less).
std::vector<std::string> sampledKeys(const std::vector<std::string>& order, int sample) {
    std::vector<std::string> keys;
    size_t n = sample <= 0 ? order.size() : std::min(order.size(), size_t(sample));
    // Spreads n picks from the first key to the last: 4 of 10 keys gives the indices 0, 3, 6 and
    // 9. A single pick is handled apart, as n - 1 would divide by zero. Since n never exceeds the
    // size, no index comes up twice.
    for (size_t i = 0; i < n; ++i)
        keys.push_back(order[n == 1 ? 0 : i * (order.size() - 1) / (n - 1)]);
    return keys;
}

// The four pictures of `key` in a row from (left, top).
void drawPictures(Image& img, const SheetContent& c, const std::string& key, float left0,
                  float top) {
    for (int n = 1; n <= 4; ++n) {
        Image pic = loadImage(c.dir + "/arcade/" + key + "/" + std::to_string(n) + ".jpg");
        float left = left0 + float((n - 1) * (c.cell + kGap));
        // A width of 0 means there is no picture to paste. The slot stays in place, so the other
        // pictures keep their positions.
        if (pic.width() == 0) {
            drawText(img, c.font, "missing", left + 20, top + 40, {200, 0, 0, 255});
            continue;
        }
        // The position given is the middle of the slot, hence the half cell added both ways.
        Placement p{left + float(c.cell) / 2.0f, float(top) + float(c.cell) / 2.0f, float(c.cell),
                    0, false};
        paste(img, pic, p);
    }
}

// Its number and key, the word in every language and the credits, from tx.
void drawCaption(Image& img, const SheetContent& c, const std::string& key, float tx, float top) {
    auto it = std::find(c.order.begin(), c.order.end(), key);
    std::string head =
        (it == c.order.end() ? std::string("?") : "#" + std::to_string(it - c.order.begin() + 1)) +
        "  " + key;
    drawText(img, c.font, head, tx, top - 2, {0, 0, 0, 255});
    for (size_t l = 0; l < std::size(kLangs); ++l) {
        std::string word = "-";
        const json& t = c.names[l];
        if (t.is_object() && t.contains(key) && t[key].is_object() && t[key]["word"].is_string())
            word = t[key]["word"].get<std::string>();
        drawText(img, c.font, std::string(kLangs[l]) + "  " + word, tx + 6,
                 top - 2 + float((l + 1) * kLine), {40, 40, 120, 255});
    }
    drawText(img, c.font, creditText(c.credits, key), tx + 6, top - 2 + float(8 * kLine),
             {110, 110, 110, 255});
}

// OUT itself for a single sheet, else OUT's stem with "-<n>.png".
std::string sheetPath(const std::string& out, int sheet, int sheets) {
    // With several sheets the extension always becomes .png: "all.jpg" turns into "all-1.png",
    // "all-2.png" and so on.
    if (sheets <= 1) return out;
    auto dot = out.rfind('.');
    std::string stem = dot == std::string::npos ? out : out.substr(0, dot);
    return stem + "-" + std::to_string(sheet + 1) + ".png";
}

} // namespace

// Keys in keysCsv win, and `sample` then has no effect. Returns 0 when every sheet is written and
// 1 otherwise; sheets saved before a failure stay on disk. SDL_ttf must be initialised before the
// font is opened.
int makeContactSheet(const std::string& res, const std::string& out, const std::string& keysCsv,
                     int sample, int kCell) {
    SheetContent c;
    c.dir = res + "/content";
    c.order = arcadeOrder(readJson(c.dir + "/master.json"));
    std::vector<std::string> keys = splitCsv(keysCsv);
    if (keys.empty()) {
        if (c.order.empty()) {
            std::fprintf(stderr, "render_photos: no keys in %s/master.json\n", c.dir.c_str());
            return 1;
        }
        keys = sampledKeys(c.order, sample);
    }
    for (size_t l = 0; l < std::size(kLangs); ++l)
        c.names[l] = readJson(c.dir + "/names/" + kLangs[l] + ".json");
    c.credits = readJson(c.dir + "/credits.json");
    std::unique_ptr<TTF_Font, FontClose> font(TTF_OpenFont(findTextFont().c_str(), 12));
    if (!font) {
        std::fprintf(stderr, "render_photos: no text font: %s\n", TTF_GetError());
        return 1;
    }
    c.font = font.get();
    c.cell = kCell;

    // Two columns of puzzles a page: the whole set fits in a dozen pages.
    const int rowH = std::max(kCell, 9 * kLine) + kGap * 2;
    // With a cell of 100, a block is 4 * 104 + 190 = 606 wide and the page 20 + 2 * 606 = 1232.
    const int blockW = 4 * (kCell + kGap) + kTextWidth;
    const int width = kMargin * 2 + kColumns * blockW;
    const int perSheet = kColumns * kRowsPerSheet;
    // Rounds up: 30 keys fit on one sheet, 31 need two.
    int sheets = int((keys.size() + size_t(perSheet) - 1) / size_t(perSheet));
    for (int sheet = 0; sheet < sheets; ++sheet) {
        size_t first = size_t(sheet) * size_t(perSheet);
        size_t count = std::min(keys.size() - first, size_t(perSheet));
        // The left column fills first, so it sets the height: 4 puzzles give 4 rows, 20 give the
        // full 15.
        const int rows = int(std::min(count, size_t(kRowsPerSheet)));
        Image img(width, kMargin * 2 + rows * rowH);
        paintBackground(img, {{245, 245, 240}}, Gradient::Vertical);
        for (size_t e = 0; e < count; ++e) {
            // Runs down a column before starting the next: entry 17 lands in column 1, row 2.
            const int col = int(e) / kRowsPerSheet, row = int(e) % kRowsPerSheet;
            const float left0 = float(kMargin + col * blockW);
            const float top = float(kMargin + row * rowH + kGap);
            drawPictures(img, c, keys[first + e], left0, top);
            drawCaption(img, c, keys[first + e], left0 + float(4 * (kCell + kGap) + 4), top);
        }
        const std::string path = sheetPath(out, sheet, sheets);
        if (!saveImage(img, path, 95)) {
            std::fprintf(stderr, "render_photos: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("render_photos: wrote %s\n", path.c_str());
    }
    return 0;
}

} // namespace orv::photos
