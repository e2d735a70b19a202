#include "content/content.h"

#include "content/lang.h"

#include "platform/base/files.h"
#include "platform/base/utf8.h"

#include <nlohmann/json.hpp>

namespace orv {
namespace {

std::optional<nlohmann::json> readJsonObject(const std::string& name, std::string& problem) {
    auto text = readFile(pathFor(name, Dir::Resources), kResourceFileCap);
    if (!text) {
        problem = "cannot read content file " + name;
        return std::nullopt;
    }
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        problem = "malformed content file " + name;
        return std::nullopt;
    }
    return json;
}

std::string stringField(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    return (it != obj.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

// A field that is true only when it is the JSON value true.
bool boolField(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

std::optional<std::string> loadContent(WordContent& content) {
    std::string problem;
    auto master = readJsonObject("content/master.json", problem);
    if (!master) return problem;
    for (auto& [category, keys] : master->items()) {
        if (!keys.is_array()) return "malformed content file content/master.json";
        auto& list = content.master[category];
        for (auto& k : keys)
            if (k.is_string()) list.push_back(k.get<std::string>());
    }

    auto credits = readJsonObject("content/credits.json", problem);
    if (!credits) return problem;
    for (auto& [key, entries] : credits->items()) {
        auto& list = content.credits[key];
        if (!entries.is_array()) continue;
        for (auto& e : entries)
            list.push_back(e.is_object() ? Credit{stringField(e, "name"), stringField(e, "site"),
                                                  boolField(e, "adapted")}
                                         : Credit{});
    }

    for (const auto& code : contentLoadOrder) {
        const std::string file = "content/names/" + code + ".json";
        auto names = readJsonObject(file, problem);
        if (!names) return problem;
        auto& table = content.names[code];
        for (auto& [key, rec] : names->items()) {
            if (!rec.is_object()) return "malformed content file " + file;
            table[key] = WordRecord{stringField(rec, "word"), stringField(rec, "letters")};
        }
    }
    return std::nullopt;
}

std::string creditCaption(const std::string& name, const std::string& site, bool adapted,
                          const Lang& lang) {
    return "\xC2\xA9 " + name + " - " + (adapted ? lang.get("photo_adapted_from") + " " : "") +
           site;
}

int WordContent::wordCount(const std::string& category) const {
    const auto it = master.find(category);
    return it == master.end() ? 0 : static_cast<int>(it->second.size());
}

const WordRecord* WordContent::record(const std::string& code, const std::string& key) const {
    const auto table = names.find(code);
    if (table == names.end()) return nullptr;
    const auto it = table->second.find(key);
    return it == table->second.end() ? nullptr : &it->second;
}

void WordContent::clear() {
    master.clear();
    names.clear();
    credits.clear();
}

std::string withoutBlanks(const std::string& word) {
    std::string out;
    for (const char c : word)
        if (c != ' ') out += c;
    return out;
}

std::string keyboardLetters(const std::string& word, const std::string& fillers, int amount) {
    return utf8Sub(withoutBlanks(word) + fillers, 1, amount);
}

} // namespace orv
