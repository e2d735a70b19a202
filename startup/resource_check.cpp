/*
 * Turns faults in the word content and the picture files into readable messages, changing nothing
 * itself. One check gives a single optional message; the other gathers word faults first, then
 * picture faults, in one list that stays empty when none is found.
 */
#include "startup/resource_check.h"

#include "content/content.h"
#include "platform/base/files.h"
#include "platform/base/quote.h"
#include "platform/base/utf8.h"
#include "platform/stage/media.h"
#include "storage/options.h"

#include <algorithm>
#include <filesystem>

namespace orv {

namespace fs = std::filesystem;

std::optional<std::string> missingResourceFolder() {
    std::error_code ec;
    // With an error_code, a path that cannot be examined counts as missing instead of throwing.
    if (!fs::is_directory(pathFor("images"), ec))
        return "the pictures folder " + pathFor("images").string() + " is missing";
    return std::nullopt;
}

std::vector<std::string> resourceProblems(const Rules& rules, const WordContent& content) {
    std::vector<std::string> out;
    const int keyboard = rules.letterKeyboardAmount;
    for (const auto& [category, keys] : content.master) {
        for (const auto& code : contentLoadOrder) {
            for (const auto& key : keys) {
                const WordRecord* rec = content.record(code, key);
                const std::string word = rec ? withoutBlanks(rec->word) : std::string();
                // No record and a word left empty share one message. Length is measured after
                // withoutBlanks: with 12 tiles, 12 letters pass and 13 are reported.
                if (word.empty()) {
                    out.push_back("word \"" + quoteInput(key) + "\" is missing in language " +
                                  code);
                } else if (static_cast<int>(utf8Length(word)) > keyboard) {
                    out.push_back("word \"" + quoteInput(key) + "\" in language " + code +
                                  " has more letters than the " + std::to_string(keyboard) +
                                  " keyboard tiles");
                }
            }
        }
    }
    std::error_code ec;
    std::vector<std::string> pictures;
    // An error ends the loop without throwing, leaving the names gathered so far. Subfolders are
    // not entered.
    for (fs::directory_iterator it(pathFor("images"), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".png" || it->path().extension() == ".jpg")
            pictures.push_back("images/" + it->path().filename().string());
    // Directory order is unspecified; sorting keeps the report order stable.
    std::sort(pictures.begin(), pictures.end());
    for (const auto& file : pictures)
        if (!mediaProbe().imageSize(file))
            out.push_back("picture " + quoteInput(file) + " cannot be read");
    return out;
}

} // namespace orv
