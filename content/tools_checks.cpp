// The content checks of test builds: words per language, photo files,
// credits, keys listed twice and text keys, and the release check that runs
// them all.
#include "content/content.h"
#include "content/content_tools.h"
#include "content/lang.h"
#include "content/tools_report.h"
#include "platform/base/files.h"
#include "platform/base/utf8.h"
#include "platform/stage/display.h"
#include "setup/rules.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <functional>
#include <map>
#include <set>

namespace orv {
namespace {

using tools::ReportText;

// Compares the word tables, photo files, credits, recipes and texts with what the game needs,
// reading them without changing them. A check walks categories, keys or languages, gathers its
// lines in a local ReportText, publishes the closed text and returns that text with its problem
// count. No check uses another's result, so their order matters only for the order of the output.
// Two helpers carry shared work: fourPerKeyReport takes the test for one numbered picture, and
// reportShared takes sightings grouped by what makes pictures equal. releaseCheck runs the others
// and adds up their texts and counts.
const std::vector<std::string>& keysOf(const WordContent& content, const std::string& category) {
    static const std::vector<std::string> none;
    auto it = content.master.find(category);
    return it == content.master.end() ? none : it->second;
}

// Pictures are numbered from 1, so category "arcade", key "sun" and n = 2 give
// "content/arcade/sun/2.jpg". The image check and the copy check both build their paths here and
// so look at the same files.
std::string photoFile(const std::string& category, const std::string& key, int n) {
    return "content/" + category + "/" + key + "/" + std::to_string(n) + ".jpg";
}

bool photoLoads(const std::string& file) {
    auto image = newImage(nullptr, file, 20, 20);
    if (!image) return false;
    // The image is only a probe. It is taken off again at once, so that a run over all the photos
    // doesn't leave them on the stage.
    image->removeSelf();
    return true;
}

bool creditComplete(const WordContent& content, const std::string& key, int n) {
    auto it = content.credits.find(key);
    // The size test has to come before the index below: n counts from 1, so n = 4 needs at least
    // four entries and reads index 3. A key without credits fails for every n.
    if (it == content.credits.end() || static_cast<int>(it->second.size()) < n) return false;
    const Credit& c = it->second[static_cast<size_t>(n - 1)];
    return !c.name.empty() && !c.site.empty();
}

// Whether `word` stands in `text` as a whole word or phrase, case aside: a
// letter (any non-ASCII character counts as one) on neither side of it.
bool holdsWord(const std::string& text, const std::string& word) {
    // An empty string is found at position 0 of any text, so without this test a record with an
    // empty word could be reported as an answer in a caption.
    if (word.empty()) return false;
    // Both sides go through the same upper-casing. The positions below are offsets into `t`, not
    // `text`, because a change of case can change the number of bytes.
    const std::string t = utf8Upper(text), w = utf8Upper(word);
    // Digits count as letters here too. The parameter is unsigned because std::isalnum is
    // undefined for negative values, which bytes from 0x80 up would be where char is signed.
    auto isLetter = [](unsigned char c) { return c >= 0x80 || std::isalnum(c); };
    // A rejected hit doesn't end the search; it goes on one byte further. With "sun" in "Sunday
    // sun", the hit at 0 is followed by D and rejected, and the one at 7 ends the text and counts.
    for (size_t at = t.find(w); at != std::string::npos; at = t.find(w, at + 1)) {
        const bool before = at > 0 && isLetter(static_cast<unsigned char>(t[at - 1]));
        const size_t end = at + w.size();
        const bool after = end < t.size() && isLetter(static_cast<unsigned char>(t[end]));
        if (!before && !after) return true;
    }
    return false;
}

// The caption as a player of language `code` reads it.
std::string captionOf(const Credit& c, const Lang* lang, const std::string& code) {
    // Without a catalogue the caption is built on a default Lang, and the adapted flag is passed
    // as false whatever the credit says.
    if (!lang) return creditCaption(c.name, c.site, false, Lang{});
    // The language is switched on a copy, so the caller's Lang keeps the one it had.
    Lang in = *lang;
    in.language = code;
    return creditCaption(c.name, c.site, c.adapted, in);
}

// The photo and credits reports share their form: per category the count
// of the four files (or entries) of every key, and the ones that failed.
template <class Found>
ToolReport fourPerKeyReport(ToolConsole& console, const Rules& rules, const WordContent& content,
                            const std::string& title, Found found) {
    ReportText r;
    int problems = 0;
    r.open(title);
    for (const auto& category : rules.categories) {
        r.line("Category: " + category);
        const auto& keys = keysOf(content, category);
        int ok = 0;
        std::string missing;
        for (const auto& key : keys)
            for (int n = 1; n <= 4; ++n) {
                // `found` gets the category, the key and a picture number from 1 to 4, and its
                // answer decides alone. The numbers in the missing list are the same, so "sun_3"
                // is the third picture of "sun".
                if (found(category, key, n))
                    ++ok;
                else
                    missing += key + "_" + std::to_string(n) + ", ";
            }
        // Three keys with one failing picture give "11/12" and add 1 to the problems. A category
        // absent from the master list has no keys, gives "0/0" and adds nothing.
        r.line(std::to_string(ok) + "/" + std::to_string(4 * keys.size()) + " files found!");
        if (!missing.empty()) {
            r.line("Missing:");
            r.line(missing);
        }
        r.line();
        problems += static_cast<int>(4 * keys.size()) - ok;
    }
    r.close();
    tools::publish(console, r.text());
    return {r.text(), problems};
}

} // namespace

// Each key takes two separate tests, one for its word and one for its filler letters, so a single
// key can add two problems. The counts start again for each category, and their sum is what the
// report returns.
ToolReport checkContent(ToolConsole& console, const Rules& rules, const WordContent& content,
                        const std::string& code) {
    ReportText r;
    int allProblems = 0;
    r.open("Debug report: " + code);
    for (const auto& category : rules.categories) {
        r.line("CATEGORY: " + category);
        r.line();
        const auto& keys = keysOf(content, category);
        int words = 0, letters = 0, problems = 0;
        std::vector<std::string> missingWords, shortLetters;
        for (const auto& key : keys) {
            const WordRecord* rec = content.record(code, key);
            const bool hasWord = rec && !rec->word.empty();
            // The length is counted in characters, not bytes, so accented letters don't make a
            // word too long. A word of 14 passes, one of 15 doesn't.
            if (hasWord && utf8Length(rec->word) > 14) {
                // Too long for the keyboard: named on its own line and listed
                // as missing. It does not count as content, so the count line
                // cannot balance a missing word against a long one.
                r.line(rec->word);
                ++problems;
                missingWords.push_back(key);
            } else if (hasWord) {
                ++words;
            } else {
                ++problems;
                missingWords.push_back(key);
            }
            if (rec && rec->letters.size() > 11) {
                ++letters;
            } else {
                // A key without a record ends up here as well as among the missing words. Ten keys
                // with one record absent therefore give 9/10 words, 9/10 letter combos and two
                // problems.
                ++problems;
                shortLetters.push_back(key);
            }
        }
        const int total = static_cast<int>(keys.size());
        if (problems > 0) {
            r.line("******* PROBLEM FOUND *******");
            r.line();
        }
        // Each key either raises `words` or joins missingWords, so this is true exactly when that
        // list has something to show. The same holds for `letters` and shortLetters below.
        if (words != total) {
            r.line("Missing words:");
            for (const auto& k : missingWords)
                r.line(k);
            r.line();
        }
        if (letters != total) {
            r.line("Words with not enough letters:");
            for (const auto& k : shortLetters)
                r.line(k);
            r.line();
        }
        r.line("Content: " + std::to_string(words) + "/" + std::to_string(total) +
               " (Letter combos: " + std::to_string(letters) + "/" + std::to_string(total) + ")");
        r.line("Problems found: " + std::to_string(problems));
        r.underline();
        r.line();
        allProblems += problems;
    }
    r.close();
    tools::publish(console, r.text());
    return {r.text(), allProblems};
}

ToolReport checkImages(ToolConsole& console, const Rules& rules, const WordContent& content) {
    return fourPerKeyReport(console, rules, content, "Image report: ",
                            [](const std::string& category, const std::string& key, int n) {
                                return photoLoads(photoFile(category, key, n));
                            });
}

// Credits are stored by key alone, so the category plays no part in the test. A key listed in two
// categories is tested against the same entries both times.
ToolReport checkCredits(ToolConsole& console, const Rules& rules, const WordContent& content) {
    return fourPerKeyReport(console, rules, content, "Credits: ",
                            [&content](const std::string&, const std::string& key, int n) {
                                return creditComplete(content, key, n);
                            });
}

ToolReport checkForDoubles(ToolConsole& console, const Rules& rules, const WordContent& content) {
    ReportText r;
    int problems = 0;
    std::map<std::string, int> seen; // across all categories
    r.open("Doubles: ");
    for (const auto& category : rules.categories) {
        r.line("Category: " + category);
        for (const auto& key : keysOf(content, category))
            if (seen[key]++ > 0) {
                r.line("DOUBLE FOUND: " + key);
                ++problems;
            }
        r.line();
    }
    r.close();
    tools::publish(console, r.text());
    return {r.text(), problems};
}

// The English catalogue is the yardstick: a key it has and another language lacks is a problem,
// while a key found only in the other language isn't looked for.
ToolReport testTextKeys(ToolConsole& console, const Lang& lang) {
    ReportText r;
    int problems = 0;
    r.open("TEXTKEYS: ");
    static const std::map<std::string, std::string> none;
    // The lambda returns a reference, so the empty map for an unknown language has to outlive the
    // call; that is why `none` is static.
    auto catalogue = [&lang](const std::string& code) -> const std::map<std::string, std::string>& {
        auto it = lang.languages.find(code);
        return it == lang.languages.end() ? none : it->second;
    };
    const auto& english = catalogue("en");
    for (const auto& code : languageList) {
        const auto& texts = catalogue(code);
        int missing = 0;
        std::string list;
        for (const auto& [key, text] : english)
            if (!texts.count(key)) {
                ++missing;
                list += key + ", ";
            }
        r.line(code + ": ");
        r.line("Problems: " + std::to_string(missing));
        r.line(list);
        r.line();
        problems += missing;
    }
    r.close();
    tools::publish(console, r.text());
    return {r.text(), problems};
}

ToolReport checkCaptions(ToolConsole& console, const Rules& rules, const WordContent& content,
                         const Lang* lang) {
    ReportText r;
    int problems = 0;
    r.open("Captions: ");
    for (const auto& category : rules.categories) {
        r.line("Category: " + category);
        for (const auto& key : keysOf(content, category)) {
            auto credits = content.credits.find(key);
            // Without credits there is no caption to search. checkCredits is the check that
            // reports such keys.
            if (credits == content.credits.end()) continue;
            for (size_t n = 0; n < credits->second.size(); ++n)
                for (const auto& code : languageList) {
                    const WordRecord* rec = content.record(code, key);
                    // The answer and the caption are taken in the same language, so an English
                    // answer in a Swedish caption counts only if the Swedish answer is the same
                    // word. Languages without a record for the key are skipped, and holdsWord
                    // turns down empty words.
                    if (!rec || !holdsWord(captionOf(credits->second[n], lang, code), rec->word))
                        continue;
                    // The index starts at 0 and the printed number at 1: a hit in the third credit
                    // of "sun" reads "sun_3 (en: sun)". One credit can be reported once per
                    // language.
                    r.line("ANSWER IN CAPTION: " + key + "_" + std::to_string(n + 1) + " (" + code +
                           ": " + rec->word + ")");
                    ++problems;
                }
        }
        r.line();
    }
    r.line("Captions holding an answer: " + std::to_string(problems));
    r.close();
    tools::publish(console, r.text());
    return {r.text(), problems};
}

namespace {
// Where one picture shows: (puzzle key, picture name) for each sighting.
using Sightings = std::vector<std::pair<std::string, std::string>>;

// One line (`line(what, names)`) for each picture that shows in more than
// one puzzle; gives how many puzzles too many show them.
int reportShared(ReportText& r, const std::map<std::string, Sightings>& seen,
                 const std::function<std::string(const std::string&, const std::string&)>& line) {
    int extra = 0;
    for (const auto& [what, pictures] : seen) {
        // Distinct puzzles are counted, not sightings, so a picture repeated within one puzzle
        // isn't reported by itself.
        std::set<std::string> puzzles;
        for (const auto& p : pictures)
            puzzles.insert(p.first);
        if (puzzles.size() < 2) continue;
        std::string names;
        for (const auto& p : pictures)
            names += (names.empty() ? "" : ", ") + p.second;
        r.line(line(what, names));
        // One puzzle may keep the picture, and the rest are too many. Sightings sun_1, sun_2 and
        // dog_4 are two puzzles: all three names are printed, but the count grows by 1.
        extra += static_cast<int>(puzzles.size()) - 1;
    }
    return extra;
}
} // namespace

ToolReport checkPictureCopies(ToolConsole& console, const Rules& rules,
                              const WordContent& content) {
    ReportText r;
    int problems = 0;
    r.open("Picture copies: ");
    // Every picture file by its bytes; a file whose bytes another puzzle's
    // file has too is a copy.
    std::map<std::string, Sightings> byBytes;
    for (const auto& category : rules.categories)
        for (const auto& key : keysOf(content, category))
            for (int n = 1; n <= 4; ++n) {
                const std::string file = photoFile(category, key, n);
                // The whole content of the file is the map key, so only files equal in every byte
                // meet. Unreadable files are passed over, and empty ones too, since they would
                // otherwise all count as copies of each other.
                if (auto bytes = readFile(pathFor(file), kPictureFileCap); bytes && !bytes->empty())
                    byBytes[*bytes].push_back({key, key + "_" + std::to_string(n)});
            }
    problems += reportShared(r, byBytes, [](const std::string&, const std::string& names) {
        return "SAME PICTURE: " + names;
    });
    r.line("Copied pictures: " + std::to_string(problems));
    r.close();
    tools::publish(console, r.text());
    return {r.text(), problems};
}

// What a picture shows, by its recipe: the set of its emoji, the variation
// selectors (U+FE0E, U+FE0F) left out, so "☀️" and "☀" are one emoji and a
// scene of the same emoji is the same scene whatever its tint or layout.
std::string pictureIdentity(const nlohmann::json& recipe) {
    // The set drops repeats and sorts, so neither the order nor the number of the same emoji
    // changes the identity: "☁", "☀️", "☀" gives "☀ ☁".
    std::set<std::string> emoji;
    if (auto e = recipe.find("emoji"); e != recipe.end() && e->is_array())
        for (const auto& one : *e) {
            if (!one.is_string()) continue;
            std::string plain = one.get<std::string>();
            // Each selector takes three bytes in UTF-8, which is the length erased below. The
            // search starts over until none is left.
            for (const char* selector : {"\xEF\xB8\x8E", "\xEF\xB8\x8F"})
                for (size_t at = plain.find(selector); at != std::string::npos;
                     at = plain.find(selector))
                    plain.erase(at, 3);
            if (!plain.empty()) emoji.insert(plain);
        }
    std::string id;
    for (const auto& one : emoji)
        id += (id.empty() ? "" : " ") + one;
    // A recipe without usable emoji gives an empty identity. The caller must skip it, or all such
    // pictures would count as the same one.
    return id;
}

ToolReport checkPictureReuse(ToolConsole& console, const Rules& rules, const WordContent& content) {
    ReportText r;
    int problems = 0;
    r.open("Picture recipes: ");
    const auto text = readFile(pathFor(pictureRecipesFile));
    // With exceptions turned off, broken JSON gives a discarded value, and a file that can't be
    // read gives null. Neither is an object, so both take the branch below.
    const auto recipes = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!recipes.is_object()) {
        r.line("NO RECIPES: " + pictureRecipesFile);
        // Counted as a problem, so that a release check without usable recipes doesn't come out at
        // zero here.
        ++problems;
    } else {
        // Each picture's emoji set, with the puzzles and pictures that show it.
        std::map<std::string, Sightings> byEmoji;
        for (const auto& category : rules.categories) {
            auto keys = recipes.find(category);
            // Categories and keys without recipes are passed over without a problem; only pictures
            // that have a recipe are compared.
            if (keys == recipes.end() || !keys->is_object()) continue;
            for (const auto& key : keysOf(content, category)) {
                auto list = keys->find(key);
                if (list == keys->end() || !list->is_array()) continue;
                for (size_t n = 0; n < list->size(); ++n)
                    if (const std::string id = pictureIdentity((*list)[n]); !id.empty())
                        byEmoji[id].push_back({key, key + "_" + std::to_string(n + 1)});
            }
        }
        problems += reportShared(r, byEmoji, [](const std::string& id, const std::string& names) {
            return "SAME EMOJI: " + id + " (" + names + ")";
        });
    }
    r.line("Reused pictures: " + std::to_string(problems));
    r.close();
    tools::publish(console, r.text());
    return {r.text(), problems};
}

ToolReport checkFillerLetters(ToolConsole& console, const Rules& rules,
                              const WordContent& content) {
    ReportText r;
    int problems = 0;
    r.open("Filler letters: ");
    for (const auto& code : languageList) {
        // The letters of the answers, and those the keyboards show as fillers:
        // the first 14 - (answer length) filler letters of each word.
        std::set<std::string> answers, fillers;
        for (const auto& category : rules.categories)
            for (const auto& key : keysOf(content, category)) {
                const WordRecord* rec = content.record(code, key);
                if (!rec) continue;
                size_t length = 0;
                // Spaces take no tile and are left out. Repeated letters each add to the length
                // but enter the set once: "dodo" has length 4 and two letters.
                for (const auto& c : utf8Chars(rec->word))
                    if (c != " ") answers.insert(c), ++length;
                const auto filler = utf8Chars(rec->letters);
                // On a keyboard of 14, a five-letter answer leaves the fillers at 0 to 8, nine in
                // all. The length is added to `i` rather than subtracted from the keyboard size,
                // because an unsigned subtraction would wrap for an answer longer than the
                // keyboard.
                for (size_t i = 0; i + length < static_cast<size_t>(rules.letterKeyboardAmount) &&
                                   i < filler.size();
                     ++i)
                    fillers.insert(filler[i]);
            }
        // Both ways: an answer letter that is never a filler marks its tile
        // as part of the answer, a filler that no answer uses as not.
        std::string never, foreign;
        // The sets cover all words of the language together, so a letter needs to be a filler for
        // just one word to pass.
        int missing = 0, unused = 0;
        for (const auto& c : answers)
            if (!fillers.count(c)) {
                never += c + ", ";
                ++missing;
            }
        for (const auto& c : fillers)
            if (!answers.count(c)) {
                foreign += c + ", ";
                ++unused;
            }
        r.line(code + ": ");
        r.line("Never among the fillers: " + std::to_string(missing));
        r.line(never);
        r.line("Fillers no answer uses: " + std::to_string(unused));
        r.line(foreign);
        r.line();
        problems += missing + unused;
    }
    r.close();
    tools::publish(console, r.text());
    return {r.text(), problems};
}

ToolReport releaseCheck(ToolConsole& console, const Rules& rules, const WordContent& content,
                        const Lang& lang) {
    ToolReport all;
    // Each part has already published its own report, so the texts are only joined for the caller
    // and not published again.
    auto add = [&all](const ToolReport& part) {
        all.text += part.text;
        all.problems += part.problems;
    };
    add(checkImages(console, rules, content));
    for (const auto& code : languageList)
        add(checkContent(console, rules, content, code));
    add(testTextKeys(console, lang));
    add(checkCredits(console, rules, content));
    add(checkForDoubles(console, rules, content));
    add(checkCaptions(console, rules, content, &lang));
    add(checkPictureCopies(console, rules, content));
    add(checkPictureReuse(console, rules, content));
    add(checkFillerLetters(console, rules, content));
    return all;
}

} // namespace orv
