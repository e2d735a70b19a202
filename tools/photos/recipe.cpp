/*
 * Turns the JSON text of picture recipes into a list of jobs and a list of error texts, and gives
 * a recipe a stable text form. parseRecipes walks category, key and a list of four, and hands each
 * entry to parseOne, which checks and fills one Recipe with the help of the small parsers before
 * it. Errors are collected, not thrown, so one pass can report problems from several recipes.
 * layoutsFor holds the layout names, chosen by emoji count.
 */
#include "tools/photos/recipe.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace orv::photos {

namespace {

using nlohmann::json;

// Accepts exactly # and six hex digits in either case; a short form such as #fff gives nullopt.
std::optional<Rgb> parseColour(const std::string& s) {
    if (s.size() != 7 || s[0] != '#') return std::nullopt;
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
        char c = s[i];
        unsigned d;
        if (c >= '0' && c <= '9')
            d = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = unsigned(c - 'A' + 10);
        else
            return std::nullopt;
        v = v * 16 + d;
    }
    // The cast to uint8_t keeps only the low byte, so no masks are needed: for #12ab34, v >> 8 is
    // 0x12ab and green becomes 0xab.
    return Rgb{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

std::optional<Gradient> parseGradient(const std::string& s) {
    if (s == "v") return Gradient::Vertical;
    if (s == "h") return Gradient::Horizontal;
    if (s == "d") return Gradient::Diagonal;
    if (s == "r") return Gradient::Radial;
    return std::nullopt;
}

// Reads a number or a list of numbers into `out`.
bool readNumbers(const json& v, std::vector<double>& out) {
    if (v.is_number()) {
        out = {v.get<double>()};
        return true;
    }
    if (!v.is_array()) return false;
    for (const auto& x : v) {
        if (!x.is_number()) return false;
        out.push_back(x.get<double>());
    }
    return true;
}

// Returns an empty string on success, else the first problem found. Fields are written to `out` as
// they are read and lists are appended to, so `out` must start fresh and may be half filled after
// an error.
std::string parseOne(const json& r, Recipe& out) {
    if (!r.is_object()) return "a recipe must be an object";
    auto em = r.find("emoji");
    if (em == r.end() || !em->is_array() || em->empty() || em->size() > 3)
        return "\"emoji\" must list one to three emoji";
    for (const auto& e : *em) {
        if (!e.is_string() || e.get<std::string>().empty()) return "every emoji must be a text";
        out.emoji.push_back(e.get<std::string>());
    }
    auto bg = r.find("bg");
    if (bg == r.end() || !bg->is_array() || bg->empty() || bg->size() > 3)
        return "\"bg\" must list one to three colours";
    for (const auto& c : *bg) {
        auto rgb = c.is_string() ? parseColour(c.get<std::string>()) : std::nullopt;
        if (!rgb) return "bad colour " + c.dump() + " (use #rrggbb)";
        out.bg.push_back(*rgb);
    }
    if (auto g = r.find("grad"); g != r.end()) {
        auto gr = g->is_string() ? parseGradient(g->get<std::string>()) : std::nullopt;
        if (!gr) return "\"grad\" must be one of v, h, d, r";
        out.gradient = *gr;
    }
    if (auto l = r.find("layout"); l != r.end()) {
        if (!l->is_string()) return "\"layout\" must be a text";
        out.layout = l->get<std::string>();
        // The emoji are read first because their count picks the list: "hero" passes with three
        // emoji and is refused with two.
        const auto& allowed = layoutsFor(out.emoji.size());
        if (std::find(allowed.begin(), allowed.end(), out.layout) == allowed.end())
            return "layout \"" + out.layout + "\" does not fit " +
                   std::to_string(out.emoji.size()) + " emoji";
    }
    if (auto s = r.find("size"); s != r.end()) {
        // An empty list passes and leaves the sizes empty, the same as leaving "size" out.
        if (!readNumbers(*s, out.size)) return "\"size\" must be a number or a list of numbers";
        for (double v : out.size)
            if (v < 16 || v > 240) return "sizes must lie between 16 and 240 pixels";
    }
    if (auto s = r.find("rot"); s != r.end()) {
        if (!readNumbers(*s, out.rot)) return "\"rot\" must be a number or a list of numbers";
    }
    if (auto f = r.find("flip"); f != r.end()) {
        if (f->is_boolean())
            out.flip = {f->get<bool>()};
        else if (f->is_array()) {
            for (const auto& x : *f) {
                if (!x.is_boolean()) return "\"flip\" must be true/false or a list of them";
                out.flip.push_back(x.get<bool>());
            }
        } else
            return "\"flip\" must be true/false or a list of them";
    }
    if (auto s = r.find("shadow"); s != r.end()) {
        if (!s->is_boolean()) return "\"shadow\" must be true or false";
        out.shadow = s->get<bool>();
    }
    // A name that is not a text is skipped without an error, unlike the fields above.
    if (auto n = r.find("name"); n != r.end() && n->is_string()) out.name = n->get<std::string>();
    return {};
}

} // namespace

// The lists are static, so the returned reference stays valid after the call. Any other count gets
// an empty list, in which no name is found.
const std::vector<std::string>& layoutsFor(size_t emojiCount) {
    static const std::vector<std::string> one{"center", "low", "high"};
    static const std::vector<std::string> two{"pair", "stack", "diag", "badge", "near"};
    static const std::vector<std::string> three{"row", "tri", "hero", "column", "pile"};
    static const std::vector<std::string> none;
    switch (emojiCount) {
    case 1:
        return one;
    case 2:
        return two;
    case 3:
        return three;
    default:
        return none;
    }
}

// The name is left out, so rewording it keeps the text the same. Colours are written back in lower
// case, so #FF8000 and #ff8000 give one text. The gradient goes in as its enum number, so
// reordering Gradient would change the text of unchanged recipes.
std::string Recipe::fingerprint() const {
    json j;
    j["e"] = emoji;
    std::vector<std::string> cols;
    for (auto c : bg) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
        cols.emplace_back(buf);
    }
    j["b"] = cols;
    j["g"] = int(gradient);
    j["l"] = layout;
    j["s"] = size;
    j["r"] = rot;
    j["f"] = flip;
    j["h"] = shadow;
    return j.dump();
}

std::string Job::relPath() const {
    return category + "/" + key + "/" + std::to_string(n) + ".jpg";
}

std::string Job::label() const {
    return category + "/" + key + " picture " + std::to_string(n);
}

ParseResult parseRecipes(const std::string& jsonText) {
    ParseResult res;
    // With exceptions turned off, bad JSON comes back as a discarded value.
    json doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        res.errors.push_back("pictures.json is not a JSON object");
        return res;
    }
    for (const auto& [category, keys] : doc.items()) {
        if (!keys.is_object()) {
            res.errors.push_back("category \"" + category + "\" must map keys to recipes");
            continue;
        }
        for (const auto& [key, list] : keys.items()) {
            if (!list.is_array() || list.size() != 4) {
                res.errors.push_back(category + "/" + key + ": needs exactly four recipes");
                continue;
            }
            for (size_t i = 0; i < 4; ++i) {
                Job job{category, key, int(i) + 1, {}};
                // A bad recipe drops only its own job; good ones under the same key are still
                // listed.
                std::string err = parseOne(list[i], job.recipe);
                if (!err.empty())
                    res.errors.push_back(job.label() + ": " + err);
                else
                    res.jobs.push_back(std::move(job));
            }
        }
    }
    return res;
}

} // namespace orv::photos
