#pragma once
// The puzzle content: the word order of every category, the answer and the
// filler letters of every word in every language, and the photo credits.
// Loaded whole at start-up and only read afterwards.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct WordRecord {
    std::string word;    // the answer, lower case; may hold a blank
    std::string letters; // filler letters for the keyboard
};

struct Credit {
    std::string name;
    std::string site;
    // The picture is the source's work changed (composed, recoloured,
    // enlarged): its caption says it was adapted from the site.
    bool adapted = false;
};

struct Lang;

// The caption under a photo: "© <name> - <site>", or for an adapted picture
// "© <name> - <adapted from> <site>" in the current language of `lang`
// (text key "photo_adapted_from").
[[nodiscard]] std::string creditCaption(const std::string& name, const std::string& site,
                                        bool adapted, const Lang& lang);

// The word tables of a run. Start-up owns the one the game plays with and
// hands it to what reads it; a test may fill one of its own.
struct WordContent {
    // category -> word keys in playing order
    std::map<std::string, std::vector<std::string>> master;
    // language code -> word key -> record
    std::map<std::string, std::map<std::string, WordRecord>> names;
    // word key -> four credits, entry i for photo i
    std::map<std::string, std::vector<Credit>> credits;

    // The number of words of `category` (none for an unknown one).
    [[nodiscard]] int wordCount(const std::string& category) const;
    // `key`'s record in language `code`; nothing when the table lacks it.
    [[nodiscard]] const WordRecord* record(const std::string& code, const std::string& key) const;
    void clear();
};

// The order in which the word tables load.
inline const std::vector<std::string> contentLoadOrder = {"en", "sv", "no", "da", "de", "fr", "nl"};

// Loads master.json, credits.json and names/<code>.json from the resources'
// content/ folder into `content`, in that order. On a missing or malformed
// file, returns the problem naming the file (the game cannot run without its
// words) and leaves the tables as loaded so far.
[[nodiscard]] std::optional<std::string> loadContent(WordContent& content);

// The answer without its blanks (the letters the player types).
[[nodiscard]] std::string withoutBlanks(const std::string& word);

// The keyboard's letters: the answer without blanks followed by its fillers,
// cut to `amount` characters (characters, not bytes).
[[nodiscard]] std::string keyboardLetters(const std::string& word, const std::string& fillers,
                                          int amount);

} // namespace orv
