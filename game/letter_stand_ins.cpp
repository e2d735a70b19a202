#include "game/letter_stand_ins.h"

#include <algorithm>
#include <map>

namespace orv {

namespace {

using Table = std::map<std::string, std::vector<std::string>>;

// A language's own letters first, most used first: those are what its
// players mean.
const Table& ownLetters(const std::string& code) {
    static const Table de = {{"a", {"ä"}}, {"o", {"ö"}}, {"u", {"ü"}}, {"s", {"ß"}}};
    static const Table fr = {
        {"e", {"é", "è", "ê", "ë"}}, {"a", {"à", "â"}}, {"c", {"ç"}},
        {"o", {"ô", "œ"}},           {"i", {"î", "ï"}}, {"u", {"ù", "û", "ü"}}};
    static const Table nl = {{"e", {"ë", "é", "è"}}, {"i", {"ï"}}, {"o", {"ö"}}, {"u", {"ü"}}};
    static const Table nordic = {{"a", {"å", "æ"}}, {"o", {"ø"}}, {"e", {"é"}}};
    static const Table sv = {{"a", {"ä", "å"}}, {"o", {"ö"}}, {"e", {"é"}}};
    static const Table none;
    if (code == "de") return de;
    if (code == "fr") return fr;
    if (code == "nl") return nl;
    if (code == "no" || code == "da") return nordic;
    if (code == "sv") return sv;
    return none;
}

// Then every accented letter of the seven languages, so a borrowed word
// (the Swedish idé, a French word in an English list) can be typed too.
const Table& anyLanguage() {
    static const Table all = {{"a", {"ä", "å", "æ", "à", "â", "á"}},
                              {"c", {"ç"}},
                              {"e", {"é", "è", "ê", "ë"}},
                              {"i", {"ï", "î", "í"}},
                              {"n", {"ñ"}},
                              {"o", {"ö", "ø", "ô", "œ", "ó"}},
                              {"u", {"ü", "ù", "û", "ú"}},
                              {"s", {"ß"}}};
    return all;
}

void append(std::vector<std::string>& out, const Table& table, const std::string& key) {
    const auto it = table.find(key);
    if (it == table.end()) return;
    for (const auto& letter : it->second)
        if (std::find(out.begin(), out.end(), letter) == out.end()) out.push_back(letter);
}

} // namespace

std::vector<std::string> lettersTypedAs(const std::string& languageCode, const std::string& key) {
    std::string plain = key;
    if (plain.size() == 1 && plain[0] >= 'A' && plain[0] <= 'Z')
        plain[0] = static_cast<char>(plain[0] - 'A' + 'a');
    std::vector<std::string> out;
    append(out, ownLetters(languageCode), plain);
    append(out, anyLanguage(), plain);
    return out;
}

} // namespace orv
