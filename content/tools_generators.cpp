// The generators of test builds: word-table entries with fresh filler letters
// and credits entries, written as text ready to paste into the tables.
#include "content/content.h"
#include "content/content_tools.h"
#include "content/random_letters.h"
#include "content/tools_report.h"
#include "platform/base/files.h"
#include "platform/base/utf8.h"
#include "setup/rules.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace orv {
namespace {

using tools::ReportText;

// Turns keys, words and credits into table source text. generateContentFile takes its keys from
// the master list, while generateContentFileLang is handed its keys and words; both write through
// openTable and entry. generatorSources collects word lists and tab-separated credit lines, and
// generateCreditsFile passes those lines to creditEntry. Each entry draws new filler letters,
// which moves the shared call counter on, so the letters depend on the calls made before.
constexpr size_t kSourceKeys = 150;
const char* const kMoreWordsFile = "content/tools/more_words.json";

void openTable(ReportText& r, const std::string& code) {
    r.line("contentNames[\"" + code + "\"] = {");
    r.line();
}

void entry(ReportText& r, const std::string& code, const std::string& key,
           const std::string& word) {
    r.line("\t" + key + " = {");
    r.line("\t\tword = \"" + word + "\",");
    // A language without a letter pool gives no letters, and the entry is still written, with an
    // empty string.
    r.line("\t\tletters = \"" + getRandomLetters(code).value_or("") + "\",");
    r.line("\t},");
    r.line();
}

// The credit line "key<TAB>a<TAB>b<TAB>c<TAB>d" as one entry of the table.
std::string creditEntry(const std::string& line) {
    // This piece starts by closing the quote of the name before it, so it must follow directly
    // after a name.
    const std::string site = "', site = '" + creditsSiteName + "' },";
    const std::string joins[4] = {
        " = { [1] = { name = '",
        site + "   [2] = { name = '",
        site + "   [3] = { name = '",
        site + "   [4] = { name = '",
    };
    std::string out;
    int tabs = 0;
    for (char c : line) {
        // Each of the first four tabs opens the next numbered slot; any further tab is kept as
        // text. For "sun", a, b, c, d, the first tab gives "sun = { [1] = { name = '" and then a
        // follows.
        if (c == '\t' && tabs < 4)
            out += joins[tabs++];
        else
            out += c;
    }
    // The fourth name has no tab after it, so its quote and slot are closed here, along with the
    // entry.
    return out + site + "},";
}

std::vector<std::string> textList(const nlohmann::json& j, const char* field) {
    std::vector<std::string> out;
    auto it = j.find(field);
    if (it == j.end() || !it->is_array()) return out;
    for (const auto& v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

} // namespace

// The pointer leads into `lists`, so it holds only as long as this object lives and the lists stay
// unchanged.
const WordList* GeneratorSources::listFor(const std::string& code) const {
    for (const auto& [c, list] : lists)
        if (c == code) return &list;
    return nullptr;
}

GeneratorSources generatorSources(const Rules& rules, const WordContent& content) {
    const auto text = readFile(pathFor(kMoreWordsFile, Dir::Resources), kResourceFileCap);
    auto more = nlohmann::json::parse(text.value_or(""), nullptr, false);
    // A missing or broken file becomes an empty object, so the lookups in textList still work and
    // give empty lists.
    if (more.is_discarded() || !more.is_object()) more = nlohmann::json::object();

    GeneratorSources s;
    std::vector<std::string> keys;
    if (!rules.categories.empty()) {
        auto it = content.master.find(rules.categories.front());
        // Only the first category is used, up to kSourceKeys keys; a category of 40 gives all 40.
        if (it != content.master.end())
            keys.assign(it->second.begin(),
                        it->second.begin() +
                            static_cast<std::ptrdiff_t>(std::min(kSourceKeys, it->second.size())));
    }
    for (const char* code : {"sv", "no", "da", "nl", "fr", "de", "en"}) {
        WordList list;
        for (const auto& key : keys) {
            const WordRecord* rec = content.record(code, key);
            // Key and word are added together or not at all, so both lists stay equally long,
            // though languages can differ in length.
            if (!rec || rec->word.empty()) continue;
            list.keys.push_back(key);
            list.words.push_back(rec->word);
        }
        s.lists.emplace_back(code, std::move(list));
    }
    const auto moreKeys = textList(more, "keys");
    for (const char* code : {"pt", "it", "es"}) {
        WordList list{moreKeys, textList(more, code)};
        s.lists.emplace_back(code, std::move(list));
    }
    for (const auto& key : keys) {
        auto it = content.credits.find(key);
        // creditEntry fills four slots from four tabs, so keys with fewer credits get no line.
        if (it == content.credits.end() || it->second.size() < 4) continue;
        std::string line = key;
        for (size_t i = 0; i < 4; ++i)
            line += "\t" + it->second[i].name;
        s.creditLines.push_back(line);
    }
    return s;
}

// `code` picks only the pool for the filler letters: the table head is fixed to "en", and each key
// is written as its own word. The text goes to the report file without a console print.
ToolReport generateContentFile(const Rules& rules, const WordContent& content,
                               const std::string& code) {
    ReportText r;
    openTable(r, "en");
    for (const auto& category : rules.categories) {
        r.line("\t-- " + utf8Upper(category));
        auto it = content.master.find(category);
        if (it == content.master.end()) continue;
        for (const auto& key : it->second)
            entry(r, code, key, key);
    }
    r.line("}");
    printToFile(r.text());
    return {r.text(), 0};
}

ToolReport generateContentFileLang(ToolConsole& console, const std::string& code,
                                   const std::vector<std::string>& keys,
                                   const std::vector<std::string>& words) {
    ReportText r;
    openTable(r, code);
    // Keys and words pair up by position, and whatever the longer list has beyond the shorter is
    // left out.
    const size_t n = std::min(keys.size(), words.size());
    for (size_t i = 0; i < n; ++i)
        entry(r, code, keys[i], words[i]);
    r.line("}");
    tools::publish(console, r.text());
    return {r.text(), 0};
}

ToolReport generateCreditsFile(ToolConsole& console, const Rules& rules,
                               const WordContent& content) {
    ReportText r;
    r.open("CREDITS FILE: ");
    // Naming the member directly keeps the whole temporary alive for the loop.
    for (const auto& line : generatorSources(rules, content).creditLines)
        r.line(creditEntry(line));
    r.close();
    tools::publish(console, r.text());
    return {r.text(), 0};
}

} // namespace orv
