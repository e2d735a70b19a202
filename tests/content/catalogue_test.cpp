// The seven text catalogues shipped in resources/lang: every language has the
// keys of the English one, keeps the placeholders the game fills in, and the
// English texts the game fixes read exactly as the player must see them.
#include "tests/platform/pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Reads each language's JSON file once, keeps its texts together with whatever was wrong with it,
// and lets the tests compare those maps. Loading never fails a test by itself: problems are stored
// as phrases, and the first test reports them. The other tests look only at the texts, so a file
// that could not be read appears there as an empty map. The codes here are both the file names and
// the keys of the cached map, so a language added here is loaded and goes through each loop over
// languages, English included.
const std::vector<std::string> kLanguages = {"en", "de", "fr", "nl", "no", "da", "sv"};

// One parsed language file. Texts and problems can both be filled: a duplicate key or an empty
// text is noted, yet the remaining entries are kept for the other tests.
struct CatalogueFile {
    std::map<std::string, std::string> texts;
    std::vector<std::string> problems; // empty when the file is sound
};

// Gives up early, with no texts, when the file cannot be opened, does not parse or is not an
// object at the top. Past those points it carries on after a problem, so one run lists all the
// faulty entries of a file. The phrases have no subject because the test puts "<code>.json" in
// front of them.
CatalogueFile readCatalogue(const std::string& code) {
    CatalogueFile file;
    // Binary mode hands the parser the bytes as they are in the file, with no line-end translation
    // on platforms that do it.
    std::ifstream in(std::string(ORVINDA_SOURCE_DIR) + "/resources/lang/" + code + ".json",
                     std::ios::binary);
    if (!in) {
        file.problems.push_back("cannot be opened");
        return file;
    }
    std::stringstream raw;
    raw << in.rdbuf();

    // The JSON reader keeps the last of two equal keys without a word, so
    // count the top-level keys while parsing to catch a pasted-in duplicate.
    std::map<std::string, int> seen;
    // Depth 1 is the inside of the outermost object, so keys of nested objects are not counted.
    // The callback must return true: false would make the parser drop the element from the result.
    auto countKeys = [&seen](int depth, nlohmann::json::parse_event_t event,
                             nlohmann::json& parsed) {
        if (depth == 1 && event == nlohmann::json::parse_event_t::key)
            ++seen[parsed.get<std::string>()];
        return true;
    };
    // Ill-formed UTF-8 inside a string is a parse error for this reader.
    nlohmann::json doc = nlohmann::json::parse(raw.str(), countKeys, false);
    // With exceptions turned off in the parse call, a syntax error comes back as a discarded
    // value, so this has to be tested before the document is used. An empty file ends here too.
    if (doc.is_discarded()) {
        file.problems.push_back("is not valid UTF-8 JSON");
        return file;
    }
    if (!doc.is_object()) {
        file.problems.push_back("is not a JSON object");
        return file;
    }
    // The count comes from the parse events, since the finished document holds a repeated key just
    // once. Three copies are reported with the same "twice" wording, in one entry.
    for (const auto& [key, count] : seen)
        if (count > 1) file.problems.push_back("has key " + key + " twice");
    for (const auto& [key, value] : doc.items()) {
        // A number, null or nested value is left out of the texts, because get<std::string>()
        // would throw on it. The key therefore also counts as absent in the tests that compare
        // keys.
        if (!value.is_string()) {
            file.problems.push_back("has a non-text value under " + key);
            continue;
        }
        // An empty text is reported but still stored, so its key is not also listed as missing.
        if (value.get<std::string>().empty()) file.problems.push_back("has an empty " + key);
        file.texts[key] = value.get<std::string>();
    }
    return file;
}

// The function-local static is filled on the first call and lives until the program ends.
// References into it, such as those from texts(), therefore stay valid, and the files are read
// once however many tests run.
const std::map<std::string, CatalogueFile>& catalogues() {
    static const std::map<std::string, CatalogueFile> all = [] {
        std::map<std::string, CatalogueFile> m;
        for (const auto& code : kLanguages)
            m[code] = readCatalogue(code);
        return m;
    }();
    return all;
}

// at() throws for a code that is not in kLanguages, where operator[] could not be used on the
// const map.
const std::map<std::string, std::string>& texts(const std::string& code) {
    return catalogues().at(code).texts;
}

// A token is an X, one or more capitals and a closing X, as in XTITLEX; digits, lower case or
// spaces break it. The result is a set, so order and repetition within the text are lost.
std::set<std::string> placeholders(const std::string& text) {
    std::set<std::string> found;
    for (const auto& m : orv::testing::allMatches(text, "X[A-Z]+X"))
        found.insert(m[0]);
    return found;
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items)
        out += (out.empty() ? "" : ", ") + item;
    return out;
}

// A set iterates in sorted order, so equal sets give equal strings. That lets the placeholder test
// compare the joined strings and show readable lists on failure.
std::string join(const std::set<std::string>& items) {
    return join(std::vector<std::string>(items.begin(), items.end()));
}

// Every key some screen, alert or share asks the catalogue for, composed the
// way the game composes them.
std::vector<std::string> keysTheGameUses() {
    std::vector<std::string> keys = {"title",
                                     "level",
                                     "info_headline",
                                     "win_nextwordbutton",
                                     "word_wrong",
                                     "word_correct",
                                     "completed_category_headline",
                                     "completed_category_resetbutton",
                                     "completed_category_full",
                                     "completed_category_full_button",
                                     "hints_buymore",
                                     "win_bonus_headline",
                                     "win_coinbonus_alreadycomplete",
                                     "settings_headline",
                                     "settings_on_sound",
                                     "settings_off_sound",
                                     "settings_hl_sound",
                                     "settings_hl_language",
                                     "settings_current_language",
                                     "restart_level",
                                     "restart_warning_headline",
                                     "restart_warning_text",
                                     "restart_warning_ok",
                                     "restart_warning_cancel",
                                     "shopmenuheadline_general",
                                     "shopmenutext_general",
                                     "shopmenuheadline_emptybomb",
                                     "shopmenutext_emptybomb",
                                     "shopmenuheadline_emptyreveal",
                                     "shopmenutext_emptyreveal",
                                     "shop_subheadline_bonus",
                                     "purchased_general",
                                     "share_facebook",
                                     "share_twitter",
                                     "share_sms_twolinks",
                                     "fbhint_headline",
                                     "fbhint_text",
                                     "fbhint_cancel",
                                     "fbhint_ok",
                                     "screenshot_whatword",
                                     "screenshot_wantmore",
                                     "screenshot_emailsubject",
                                     "tellafriendmessage",
                                     "noemail",
                                     "statusposting",
                                     "status_posted",
                                     "statuserror",
                                     "tweeterror",
                                     "notwitterfound",
                                     "smserror",
                                     "nosmsfound",
                                     "nobrowserfound",
                                     "nomailprogramfound",
                                     "rateHeadline",
                                     "rateText",
                                     "rateBtn",
                                     "rateNotNow",
                                     "rateNever",
                                     "cancel_btn",
                                     "ok_btn"};
    // Numbering starts at 1 and includes the last number: ("wintext_", 10) adds wintext_1 to
    // wintext_10, with no zero padding.
    auto numbered = [&keys](const std::string& prefix, int last) {
        for (int i = 1; i <= last; ++i)
            keys.push_back(prefix + std::to_string(i));
    };
    numbered("wintext_", 10);
    numbered("wintext_long_", 10);
    numbered("win_coinbonus_noreward_", 5);
    numbered("win_coinbonus_noreward_oneleft_", 3);
    numbered("tutorial_text_", 5);
    for (const char* kind : {"play", "shop", "settings", "rate"})
        keys.push_back(std::string("main_btn_") + kind);
    for (const char* action : {"facebook", "twitter", "sms", "fblike", "twitterfollow",
                               "instagramfollow", "newsletter", "moreapps", "rate"})
        keys.push_back(std::string("bonus_hint_headline_") + action);
    return keys;
}

// The check for no texts catches what readCatalogue accepts without a problem: a file holding just
// {}.
TEST(TextCatalogues, EveryFileIsAnObjectOfTexts) {
    for (const auto& code : kLanguages) {
        const auto& file = catalogues().at(code);
        EXPECT_TRUE(file.problems.empty()) << code << ".json " << join(file.problems);
        EXPECT_FALSE(file.texts.empty()) << code << ".json holds no texts";
    }
}

// Missing keys are gathered first, so a single failure names them all. Only English is checked
// against this list; the other languages are covered through the comparison with English.
TEST(TextCatalogues, EnglishHoldsEveryKeyTheGameAsksFor) {
    std::vector<std::string> missing;
    for (const auto& key : keysTheGameUses())
        if (!texts("en").count(key)) missing.push_back(key);
    EXPECT_TRUE(missing.empty()) << "en.json lacks: " << join(missing);
}

// Looks both ways, since equal key counts could hide one missing and one extra key. A key renamed
// in English alone shows up in each other language as one lacking and one extra.
TEST(TextCatalogues, EveryLanguageHasExactlyTheEnglishKeys) {
    const auto& english = texts("en");
    for (const auto& code : kLanguages) {
        const auto& other = texts(code);
        std::vector<std::string> missing, extra;
        for (const auto& [key, text] : english)
            if (!other.count(key)) missing.push_back(key);
        for (const auto& [key, text] : other)
            if (!english.count(key)) extra.push_back(key);
        EXPECT_TRUE(missing.empty()) << code << ".json lacks: " << join(missing);
        EXPECT_TRUE(extra.empty()) << code << ".json has keys English lacks: " << join(extra);
    }
}

// Placeholders may move within a sentence or be repeated, as only the set of them is compared.
// Line breaks must match in number but not in position: two in English means two in each
// translation.
TEST(TextCatalogues, TranslationsKeepPlaceholdersAndLineBreaks) {
    for (const auto& code : kLanguages) {
        for (const auto& [key, english] : texts("en")) {
            auto it = texts(code).find(key);
            if (it == texts(code).end()) continue; // reported by the key test
            EXPECT_EQ(join(placeholders(it->second)), join(placeholders(english)))
                << code << ": " << key << " = \"" << it->second << "\"";
            EXPECT_EQ(std::count(it->second.begin(), it->second.end(), '\n'),
                      std::count(english.begin(), english.end(), '\n'))
                << code << ": line breaks of " << key;
        }
    }
}

// A placeholder the game does not fill for that text would reach the player
// as a raw token, so each text may only hold the ones its caller replaces.
TEST(TextCatalogues, PlaceholdersOnlyWhereTheGameFillsThem) {
    const std::set<std::string> links = {
        "XSMSLINKIOSX", "XSMSLINKANDROIDX", "XITUNESLINKX", "XGENERALLINKX", "XFBLINKX",
        "XFBLINKIOSX",  "XFBLINKANDROIDX",  "XTWITTERINKX", "XTWITTERLINKX", "XTITLEX"};
    // The mail body turns links into HTML anchors and leaves the SMS links alone.
    std::set<std::string> mailLinks = links;
    // The set is a copy, so the SMS tokens stay allowed for the texts that use the full list.
    mailLinks.erase("XSMSLINKIOSX");
    mailLinks.erase("XSMSLINKANDROIDX");

    // A key without an entry here may hold no placeholder at all. An entry only permits its
    // tokens; it does not demand them.
    std::map<std::string, std::set<std::string>> allowed = {
        {"share_facebook", links},
        {"share_twitter", links},
        {"share_sms_twolinks", links},
        {"tellafriendmessage", links},
        {"screenshot_emailsubject", links},
        {"screenshot_wantmore", mailLinks},
        {"bonus_hint_headline_twitter", {"XTITLEX"}},
        {"rateText", {"XBONUSAMOUNTX"}},
    };
    // The range has to match the five noreward texts in keysTheGameUses(). Lookup is by exact key,
    // so the "oneleft" texts get no permission from this despite the shared prefix.
    for (int r = 1; r <= 5; ++r)
        allowed["win_coinbonus_noreward_" + std::to_string(r)] = {"XNUMBERX"};

    for (const auto& code : kLanguages) {
        for (const auto& [key, text] : texts(code)) {
            const auto rule = allowed.find(key);
            // The missing-rule test comes first, so the end iterator is never dereferenced. For
            // example, a rateText with XBONUSAMOUNTX and XTITLEX leaves just XTITLEX as stray.
            std::set<std::string> stray;
            for (const auto& token : placeholders(text))
                if (rule == allowed.end() || !rule->second.count(token)) stray.insert(token);
            EXPECT_TRUE(stray.empty())
                << code << ": " << key << " holds " << join(stray) << " that nothing fills";
        }
        // The words-to-go texts are only worth showing with the number in them.
        for (int r = 1; r <= 5; ++r) {
            // This is the opposite check to the one above: the token is required, not merely
            // permitted. A missing key is passed over, as the key test reports it.
            const std::string key = "win_coinbonus_noreward_" + std::to_string(r);
            auto it = texts(code).find(key);
            if (it != texts(code).end()) {
                EXPECT_TRUE(placeholders(it->second).count("XNUMBERX")) << code << ": " << key;
            }
        }
    }
}

// Comparison is exact, down to case and punctuation. A missing key ends the test at once, because
// the iterator could not be read, while a wrong text lets the remaining pairs be checked.
TEST(TextCatalogues, FixedEnglishTextsReadExactly) {
    const std::vector<std::pair<std::string, std::string>> fixed = {
        {"title", "Orvinda"},
        {"level", "LEVEL"},
        {"info_headline", "How to play!"},
        {"wintext_1", "Great!"},
        {"wintext_2", "Awesome!"},
        {"wintext_3", "Perfect!"},
        {"wintext_4", "Correct!"},
        {"wintext_5", "Super!"},
        {"wintext_6", "Sweet!"},
        {"wintext_7", "Nice!"},
        {"wintext_8", "Well done!"},
        {"wintext_9", "Thumbs up!"},
        {"wintext_10", "Excellent!"},
        {"wintext_long_1", "You got it!"},
        {"wintext_long_2", "Good job!"},
        {"wintext_long_3", "You are awesome!"},
        {"wintext_long_4", "Correctamundo!"},
        {"wintext_long_5", "Great job!"},
        {"wintext_long_6", "You're a winner!"},
        {"wintext_long_7", "What a Champion!"},
        {"wintext_long_8", "You are talented!"},
        {"wintext_long_9", "We are impressed!"},
        {"wintext_long_10", "That's how you do it!"},
        {"win_nextwordbutton", "Next word!"},
        {"word_wrong", "Wrong!"},
        {"word_correct", "Correct!"},
        {"completed_category_headline", "Category completed!"},
        {"completed_category_resetbutton", "Restart category"},
    };
    for (const auto& [key, text] : fixed) {
        auto it = texts("en").find(key);
        ASSERT_NE(it, texts("en").end()) << key;
        EXPECT_EQ(it->second, text) << key;
    }
}

// The title must stay untranslated. English is in the loop as well, so changing the name means
// changing it here, in the fixed texts above and in each language file.
TEST(TextCatalogues, TitleIsTheGameNameInEveryLanguage) {
    for (const auto& code : kLanguages) {
        auto it = texts(code).find("title");
        ASSERT_NE(it, texts(code).end()) << code;
        EXPECT_EQ(it->second, "Orvinda") << code;
    }
}

} // namespace
