#include "content/content.h"

#include "content/lang.h"

#include "platform/base/files.h"
#include "platform/base/utf8.h"

#include <nlohmann/json.hpp>

namespace orv {
namespace {

using Json = nlohmann::json;

// Walks a JSON text without building it (the word tables are read at every
// start, and a whole document of them costs several times the reading):
// each value is handed over with its depth (the top value is 0) and, inside
// an object, the member name it stands under. A handler that returns false
// ends the walk, as a malformed text does.
class ValueWalker : public nlohmann::json_sax<Json> {
public:
    enum class Kind { Object, Array, String, Bool, Other };

    bool null() override { return value(depth_, Kind::Other, {}, false); }
    bool boolean(bool b) override { return value(depth_, Kind::Bool, {}, b); }
    bool number_integer(number_integer_t) override { return value(depth_, Kind::Other, {}, false); }
    bool number_unsigned(number_unsigned_t) override {
        return value(depth_, Kind::Other, {}, false);
    }
    bool number_float(number_float_t, const string_t&) override {
        return value(depth_, Kind::Other, {}, false);
    }
    bool string(string_t& s) override { return value(depth_, Kind::String, s, false); }
    bool binary(binary_t&) override { return value(depth_, Kind::Other, {}, false); }
    bool start_object(std::size_t) override { return open(Kind::Object); }
    bool end_object() override { return close(Kind::Object); }
    bool start_array(std::size_t) override { return open(Kind::Array); }
    bool end_array() override { return close(Kind::Array); }
    bool key(string_t& k) override {
        key_ = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

protected:
    virtual bool value(int depth, Kind kind, const std::string& text, bool flag) = 0;
    virtual void closed(int /*depth*/, Kind /*kind*/) {}
    // The member name of the value being handed over.
    [[nodiscard]] const std::string& memberName() const { return key_; }

private:
    bool open(Kind kind) {
        if (!value(depth_, kind, {}, false)) return false;
        ++depth_;
        return true;
    }
    bool close(Kind kind) {
        --depth_;
        closed(depth_, kind);
        return true;
    }
    int depth_ = 0;
    std::string key_;
};

// Reads a content file through `walker`; false when it cannot be read, is
// malformed or the walker refused it.
bool walkJsonFile(const std::string& name, ValueWalker& walker, std::string& problem) {
    auto text = readFile(pathFor(name, Dir::Resources), kResourceFileCap);
    if (!text) {
        problem = "cannot read content file " + name;
        return false;
    }
    if (!Json::sax_parse(*text, &walker)) {
        problem = "malformed content file " + name;
        return false;
    }
    return true;
}

// {category: [key, ...]}: a value that is no list is malformed; within a
// list only the strings count.
struct MasterWalker final : ValueWalker {
    std::map<std::string, std::vector<std::string>> lists;
    std::vector<std::string>* list = nullptr;
    bool value(int depth, Kind kind, const std::string& text, bool) override {
        if (depth == 0) return kind == Kind::Object;
        if (depth == 1) {
            if (kind != Kind::Array) return false;
            list = &lists[memberName()];
            list->clear(); // a name given twice: the last one counts
            return true;
        }
        if (depth == 2 && kind == Kind::String) list->push_back(text);
        return true;
    }
};

// {key: [{"name", "site", "adapted"}, ...]}: an entry that is no object is a
// credit of nothing; a value that is no list gives no credits.
struct CreditsWalker final : ValueWalker {
    std::map<std::string, std::vector<Credit>> lists;
    std::vector<Credit>* list = nullptr;
    bool value(int depth, Kind kind, const std::string& text, bool flag) override {
        if (depth == 0) return kind == Kind::Object;
        if (depth == 1) {
            list = &lists[memberName()];
            list->clear();
            inList = kind == Kind::Array;
        } else if (depth == 2 && inList) {
            list->push_back(Credit{});
            entryIsObject = kind == Kind::Object;
        } else if (depth == 3 && inList && entryIsObject) {
            Credit& c = list->back();
            const std::string& field = memberName();
            if (field == "name") c.name = kind == Kind::String ? text : std::string();
            if (field == "site") c.site = kind == Kind::String ? text : std::string();
            if (field == "adapted") c.adapted = kind == Kind::Bool && flag;
        }
        return true;
    }
    bool inList = false, entryIsObject = false;
};

// {key: {"word", "letters"}}: a record that is no object is malformed.
struct NamesWalker final : ValueWalker {
    std::map<std::string, WordRecord> table;
    std::string wordKey;
    WordRecord record;
    bool value(int depth, Kind kind, const std::string& text, bool) override {
        if (depth == 0) return kind == Kind::Object;
        if (depth == 1) {
            if (kind != Kind::Object) return false;
            wordKey = memberName();
            record = {};
        } else if (depth == 2) {
            const std::string& field = memberName();
            if (field == "word") record.word = kind == Kind::String ? text : std::string();
            if (field == "letters") record.letters = kind == Kind::String ? text : std::string();
        }
        return true;
    }
    void closed(int depth, Kind) override {
        if (depth == 1) table[wordKey] = record;
    }
};

} // namespace

std::optional<std::string> loadContent(WordContent& content) {
    std::string problem;
    MasterWalker master;
    if (!walkJsonFile("content/master.json", master, problem)) return problem;
    for (auto& [category, keys] : master.lists) {
        auto& list = content.master[category];
        list.insert(list.end(), keys.begin(), keys.end());
    }

    CreditsWalker credits;
    if (!walkJsonFile("content/credits.json", credits, problem)) return problem;
    for (auto& [key, entries] : credits.lists) {
        auto& list = content.credits[key];
        list.insert(list.end(), entries.begin(), entries.end());
    }

    for (const auto& code : contentLoadOrder) {
        NamesWalker names;
        if (!walkJsonFile("content/names/" + code + ".json", names, problem)) return problem;
        auto& table = content.names[code];
        for (auto& [key, rec] : names.table)
            table[key] = std::move(rec);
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
