/*
 * Locates fonts through fontconfig and turns emoji strings into large bitmaps that the picture
 * code can shrink. EmojiFont keeps two maps keyed by the emoji's UTF-8 text: raw_ holds what the
 * font draws at its strike, cache_ holds the enlarged copies. check() validates a sequence and
 * fills raw_ on the way, enlargeAll() then fills cache_ from raw_ in parallel, and glyph() serves
 * from cache_, doing the missing steps itself on a miss. Neither map is locked, so threads may
 * share glyph() only for entries already in cache_.
 */
#include "tools/photos/emoji_font.h"

#include "tools/photos/upscale.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace orv::photos {

namespace {

// The colour font carries one bitmap strike; asking for it gives crisp glyphs.
constexpr int kStrike = 109;
// The strike's emoji are about 128 pixels high; pictures show them at up to
// 430 (172 of 240 units on a 600-pixel picture).
constexpr int kGlyphEnlargement = 4;

TTF_Font* asFont(void* p) {
    return static_cast<TTF_Font*>(p);
}

// fontconfig answers with its closest font even when the requested one is absent, so wantFamily is
// compared with the family really chosen, and a substitute yields an empty path. With a null
// wantFamily whatever matched is accepted.
std::string matchFont(const char* pattern, const char* wantFamily) {
    std::string out;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return out;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    if (m) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        bool familyOk =
            !wantFamily || (FcPatternGetString(m, FC_FAMILY, 0, &family) == FcResultMatch &&
                            std::string(reinterpret_cast<char*>(family)) == wantFamily);
        if (familyOk && FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch)
            out = reinterpret_cast<char*>(file);
        // The file string belongs to the matched pattern, so it has to be copied into out before
        // the pattern is destroyed.
        FcPatternDestroy(m);
    }
    FcPatternDestroy(pat);
    return out;
}

// Joiners and presentation selectors shape a sequence but have no picture.
bool isJoinerOrSelector(char32_t c) {
    // A keycap such as 1, U+FE0F, U+20E3 is still refused by check(), because its digit is below
    // 0x80.
    return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x20E3;
}

std::string hex(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
    return buf;
}

} // namespace

std::string findEmojiFont() {
    std::string p = matchFont("Noto Color Emoji", "Noto Color Emoji");
    if (!p.empty() && std::filesystem::exists(p)) return p;
    const char* fallback = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    return std::filesystem::exists(fallback) ? fallback : std::string{};
}

std::string findTextFont() {
    for (const char* fam : {"Roboto", "Liberation Sans", "DejaVu Sans"}) {
        std::string p = matchFont(fam, fam);
        if (!p.empty()) return p;
    }
    return matchFont("sans-serif", nullptr);
}

bool decodeUtf8(const std::string& s, std::u32string& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation byte
        // such as 0xA9 gets 0 and fails, as does a sequence that would run past the end of the
        // string.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + size_t(len) > s.size()) return false;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc >> 6) != 2) return false;
            // Each continuation byte adds six bits: for C3 A9, cp starts as 3 and becomes (3 << 6)
            // | 0x29 = 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return true;
}

EmojiFont::EmojiFont(const std::string& path) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error_ = TTF_GetError();
        return;
    }
    font_ = TTF_OpenFont(path.c_str(), kStrike);
    if (!font_) error_ = "cannot open " + path + ": " + TTF_GetError();
}

EmojiFont::~EmojiFont() {
    cache_.clear();
    if (font_) TTF_CloseFont(asFont(font_));
}

// Needs an open font. Code points are tested first so that the message can name the missing one;
// then the whole sequence is drawn to see whether the font joins it. At 128 pixels high, a width
// up to 192 passes as one emoji, while two 128-pixel glyphs side by side make 256 and are refused.
std::string EmojiFont::check(const std::string& emoji) {
    std::u32string cps;
    if (!decodeUtf8(emoji, cps) || cps.empty()) return "is not valid UTF-8";
    for (char32_t c : cps) {
        if (isJoinerOrSelector(c)) continue;
        if (c < 0x80) return "contains the plain character '" + std::string(1, char(c)) + "'";
        if (!TTF_GlyphIsProvided32(asFont(font_), Uint32(c)))
            return "the emoji font has no glyph for " + hex(c);
    }
    const Image* g = rawGlyph(emoji);
    if (!g) return "cannot be drawn";
    // A sequence the font does not join comes out as several glyphs side by side.
    if (g->width() > g->height() * 3 / 2) return "is drawn as several emoji, not one";
    return {};
}

const Image* EmojiFont::rawGlyph(const std::string& emoji) {
    if (auto it = raw_.find(emoji); it != raw_.end()) return it->second.get();
    SDL_Surface* raw = TTF_RenderUTF8_Blended(asFont(font_), emoji.c_str(), {255, 255, 255, 255});
    std::unique_ptr<Image> img;
    if (raw) {
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (s) {
            img = std::make_unique<Image>(s->w, s->h);
            for (int y = 0; y < s->h; ++y) {
                const auto* row =
                    static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
                // The colour strike comes out premultiplied already (no
                // colour exceeds its coverage); multiplying again would leave
                // a dark seam round every emoji.
                for (int x = 0; x < s->w; ++x)
                    img->at(x, y) = {row[x * 4] / 255.0f, row[x * 4 + 1] / 255.0f,
                                     row[x * 4 + 2] / 255.0f, row[x * 4 + 3] / 255.0f};
            }
            SDL_FreeSurface(s);
        }
    }
    const Image* out = img.get();
    // A failed drawing is stored as null too, so it is not tried again. The map owns the Image
    // through a unique_ptr, so the returned pointer stays valid while the map grows.
    raw_[emoji] = std::move(img);
    return out;
}

const Image* EmojiFont::glyph(const std::string& emoji) {
    if (auto it = cache_.find(emoji); it != cache_.end()) return it->second.get();
    const Image* raw = rawGlyph(emoji);
    // Enlarged once, so every picture that shows this emoji shrinks it from
    // a sharp, large copy instead of blowing it up.
    auto img = raw ? std::make_unique<Image>(upscaleSharp(*raw, kGlyphEnlargement)) : nullptr;
    const Image* out = img.get();
    cache_[emoji] = std::move(img);
    return out;
}

void EmojiFont::enlargeAll(unsigned threads) {
    // Points into raw_ instead of copying: std::map nodes do not move, and nothing is added to
    // raw_ while the workers run.
    std::vector<std::pair<const std::string*, const Image*>> todo;
    for (const auto& [emoji, raw] : raw_)
        if (raw && !cache_.count(emoji)) todo.push_back({&emoji, raw.get()});
    std::vector<std::unique_ptr<Image>> done(todo.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic counter hands each index to one worker, so each slot of done has a single
        // writer and needs no lock.
        for (size_t i; (i = next++) < todo.size();)
            done[i] = std::make_unique<Image>(upscaleSharp(*todo[i].second, kGlyphEnlargement));
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, threads); ++t)
        pool.emplace_back(worker);
    for (auto& t : pool)
        t.join();
    // cache_ is changed only here, after every worker has been joined.
    for (size_t i = 0; i < todo.size(); ++i)
        cache_[*todo[i].first] = std::move(done[i]);
}

} // namespace orv::photos
