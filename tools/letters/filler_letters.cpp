/*
 * Draws random filler letters for a language, weighted by a fixed table of letter shares. A caller
 * asks forLanguage for a drawer, which looks up the table, turns its shares into the weights of a
 * random distribution and seeds the generator; draw then picks table indices and joins their
 * letters. The distribution knows only indices, so weights and table entries must stay in the same
 * order. The tables are shared and constant, while each drawer has its own generator, whose state
 * moves on with every letter.
 */
#include "tools/letters/filler_letters.h"

#include <map>
#include <set>

namespace orv::letters {
namespace {

// Shares in per cent of the letters of everyday prose (newspapers and
// novels), rounded. The rare letters (the accented ones, j, q, w, x, y, z) are raised
// to about their share among the puzzle answers: at their share in prose
// (French ï is five in a hundred thousand) they would hardly ever be drawn,
// and the few answers that use one would be given away by its tile.
const std::map<std::string_view, std::vector<LetterFrequency>>& tables() {
    // Built once, on the first call, and kept until the program ends, so pointers into it stay
    // valid. The shares of a language need not add up to 100, because the distribution divides by
    // their sum. Adding, removing or reordering letters changes what a given seed draws.
    static const std::map<std::string_view, std::vector<LetterFrequency>> t = {
        {"en",
         {{"a", 8.2},  {"b", 1.5}, {"c", 2.8},  {"d", 4.3},  {"e", 12.7}, {"f", 2.2}, {"g", 2.0},
          {"h", 6.1},  {"i", 7.0}, {"j", 0.2},  {"k", 0.77}, {"l", 4.0},  {"m", 2.4}, {"n", 6.7},
          {"o", 7.5},  {"p", 1.9}, {"q", 0.15}, {"r", 6.0},  {"s", 6.3},  {"t", 9.1}, {"u", 2.8},
          {"v", 0.98}, {"w", 2.4}, {"x", 0.15}, {"y", 2.0},  {"z", 0.3}}},
        {"de", {{"a", 6.5}, {"b", 1.9}, {"c", 2.7},  {"d", 5.1},  {"e", 16.4}, {"f", 1.7},
                {"g", 3.0}, {"h", 4.6}, {"i", 6.6},  {"j", 0.27}, {"k", 1.4},  {"l", 3.4},
                {"m", 2.5}, {"n", 9.8}, {"o", 2.6},  {"p", 0.67}, {"q", 0.05}, {"r", 7.0},
                {"s", 7.3}, {"t", 6.2}, {"u", 4.2},  {"v", 0.85}, {"w", 1.9},  {"x", 0.09},
                {"y", 0.2}, {"z", 1.1}, {"ä", 0.58}, {"ö", 0.44}, {"ü", 1.0},  {"ß", 0.31}}},
        {"fr",
         {{"a", 7.6},  {"b", 0.9},  {"c", 3.3},  {"d", 3.7},  {"e", 14.7}, {"f", 1.1},  {"g", 0.87},
          {"h", 0.74}, {"i", 7.5},  {"j", 0.61}, {"k", 0.15}, {"l", 5.5},  {"m", 3.0},  {"n", 7.1},
          {"o", 5.8},  {"p", 2.5},  {"q", 1.4},  {"r", 6.7},  {"s", 7.9},  {"t", 7.2},  {"u", 6.3},
          {"v", 1.8},  {"w", 0.13}, {"x", 0.43}, {"y", 0.2},  {"z", 0.33}, {"à", 0.49}, {"â", 0.27},
          {"ç", 0.1},  {"è", 0.4},  {"é", 2.5},  {"ê", 0.31}, {"ë", 0.05}, {"î", 0.05}, {"ï", 0.05},
          {"ô", 0.1},  {"ù", 0.06}, {"û", 0.06}, {"œ", 0.1}}},
        {"nl",
         {{"a", 7.5}, {"b", 1.6}, {"c", 1.2},  {"d", 5.9}, {"e", 18.9}, {"f", 0.8},  {"g", 3.4},
          {"h", 2.4}, {"i", 6.5}, {"j", 1.5},  {"k", 2.2}, {"l", 3.6},  {"m", 2.2},  {"n", 10.0},
          {"o", 6.1}, {"p", 1.6}, {"q", 0.05}, {"r", 6.4}, {"s", 3.7},  {"t", 6.8},  {"u", 2.0},
          {"v", 2.9}, {"w", 1.5}, {"x", 0.05}, {"y", 0.2}, {"z", 1.4},  {"ë", 0.05}, {"ï", 0.09}}},
        {"no", {{"a", 6.2}, {"b", 1.4},  {"c", 0.3}, {"d", 4.2}, {"e", 15.4}, {"f", 1.6},
                {"g", 4.1}, {"h", 1.9},  {"i", 5.7}, {"j", 1.1}, {"k", 3.4},  {"l", 5.3},
                {"m", 3.3}, {"n", 7.7},  {"o", 4.7}, {"p", 1.8}, {"q", 0.02}, {"r", 8.6},
                {"s", 6.1}, {"t", 7.7},  {"u", 1.7}, {"v", 2.5}, {"w", 0.05}, {"x", 0.02},
                {"y", 0.9}, {"z", 0.15}, {"æ", 0.6}, {"ø", 1.2}, {"å", 1.0},  {"é", 0.05}}},
        {"da", {{"a", 6.0}, {"b", 2.0}, {"c", 0.57}, {"d", 5.9},  {"e", 15.5}, {"f", 2.4},
                {"g", 4.1}, {"h", 1.6}, {"i", 6.0},  {"j", 0.73}, {"k", 3.4},  {"l", 5.2},
                {"m", 3.2}, {"n", 7.2}, {"o", 4.6},  {"p", 1.8},  {"q", 0.02}, {"r", 9.0},
                {"s", 5.8}, {"t", 6.9}, {"u", 2.0},  {"v", 2.3},  {"w", 0.07}, {"x", 0.03},
                {"y", 0.7}, {"z", 0.2}, {"æ", 1.0},  {"ø", 1.2},  {"å", 1.2},  {"é", 0.05}}},
        {"sv", {{"a", 9.4},  {"b", 1.5},  {"c", 1.5}, {"d", 4.7},  {"e", 10.1}, {"f", 2.0},
                {"g", 2.9},  {"h", 2.1},  {"i", 5.8}, {"j", 0.61}, {"k", 3.1},  {"l", 5.3},
                {"m", 3.5},  {"n", 8.5},  {"o", 4.5}, {"p", 1.8},  {"q", 0.02}, {"r", 8.4},
                {"s", 6.6},  {"t", 7.7},  {"u", 1.9}, {"v", 2.4},  {"w", 0.14}, {"x", 0.16},
                {"y", 0.71}, {"z", 0.15}, {"å", 1.3}, {"ä", 1.8},  {"ö", 1.3},  {"é", 0.05}}},
    };
    return t;
}

// Gives one weight per table entry, with a null `only` allowing every letter. A letter that is not
// allowed gets weight 0 instead of being left out, because a drawn index is used directly on the
// full table. With only "a" and "e" allowed in English, the weights 8.2 and 12.7 remain, so "a"
// comes up in 8.2 / 20.9, about 39 per cent, of the draws.
std::discrete_distribution<std::size_t> byFrequency(const std::vector<LetterFrequency>& table,
                                                    const std::set<std::string>* only) {
    std::vector<double> w;
    for (const auto& f : table)
        w.push_back(!only || only->count(std::string(f.letter)) ? f.percent : 0.0);
    // The weights must not all be 0, as a discrete distribution needs a positive sum; the
    // restricted forLanguage checks this before it builds a drawer.
    return {w.begin(), w.end()};
}

} // namespace

// The code must match exactly, in lower case. The pointer leads into the static tables, so the
// caller neither frees it nor has to copy the table.
const std::vector<LetterFrequency>* fillerFrequencies(std::string_view lang) {
    const auto it = tables().find(lang);
    return it == tables().end() ? nullptr : &it->second;
}

std::optional<FillerDrawer> FillerDrawer::forLanguage(std::string_view lang, std::uint32_t seed) {
    const auto* table = fillerFrequencies(lang);
    if (!table) return std::nullopt;
    return FillerDrawer(*table, seed, nullptr);
}

std::optional<FillerDrawer> FillerDrawer::forLanguage(std::string_view lang, std::uint32_t seed,
                                                      const std::set<std::string>& only) {
    // The set is read only while the drawer is being built and is not kept, so the caller may
    // change or destroy it afterwards.
    const auto* table = fillerFrequencies(lang);
    if (!table) return std::nullopt;
    // Looks for at least one allowed letter with a positive share. An empty set, or one that holds
    // only letters foreign to the table, ends in nullopt here, before the distribution would be
    // given nothing but zeros.
    bool any = false;
    for (const auto& f : *table)
        any = any || (f.percent > 0 && only.count(std::string(f.letter)));
    if (!any) return std::nullopt;
    return FillerDrawer(*table, seed, &only);
}

// Keeps a pointer to the table, not a copy, so the table must outlive the drawer; those from
// fillerFrequencies do. `only` shapes the weights and is then forgotten.
FillerDrawer::FillerDrawer(const std::vector<LetterFrequency>& table, std::uint32_t seed,
                           const std::set<std::string>* only)
    : table_(&table), rng_(seed), pick_(byFrequency(table, only)) {}

// A count of 0 or less gives an empty string. The result has `count` letters but may have more
// bytes, since letters such as "é" take two in UTF-8. Each call carries on where the last one
// stopped: two calls for 20 letters give the same sequence as one call for 40.
std::string FillerDrawer::draw(int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (*table_)[pick_(rng_)].letter;
    return out;
}

} // namespace orv::letters
