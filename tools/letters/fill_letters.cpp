// Fills the "letters" of every word record with fresh filler letters for its
// language and rewrites the word tables, one record a line in playing order.
//
// The letters are drawn the way the game's content tools draw them, on a
// virtual wall clock that moves one second per record: the generator seeds
// from the clock, so a whole run inside one real second would hand out only a
// handful of different strings. A fixed start epoch makes the run repeatable.
#include "content/random_letters.h"
#include "platform/engine.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

const std::vector<std::string> kLanguages = {"en", "de", "fr", "nl", "no", "da", "sv"};
constexpr std::int64_t kDefaultEpoch = 1700000000;

bool readJson(const fs::path& path, Json& out) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "fill_letters: cannot open " << path << "\n";
        return false;
    }
    try {
        out = Json::parse(in);
    } catch (const Json::exception& e) {
        std::cerr << "fill_letters: " << path << ": " << e.what() << "\n";
        return false;
    }
    return true;
}

// Same layout as the hand-written tables: one record a line, so a diff shows
// which words changed.
std::string tableText(const Json& table, const std::vector<std::string>& order) {
    std::ostringstream out;
    out << "{\n";
    bool first = true;
    auto writeRecord = [&](const std::string& key, const Json& rec) {
        if (!first) out << ",\n";
        first = false;
        out << "  " << Json(key).dump() << ": {\"word\": " << rec.value("word", Json("")).dump(-1, ' ', false)
            << ", \"letters\": " << rec.value("letters", Json("")).dump(-1, ' ', false) << "}";
    };
    std::set<std::string> written;
    for (const auto& key : order) {
        if (!table.contains(key) || !written.insert(key).second) continue;
        writeRecord(key, table.at(key));
    }
    for (const auto& [key, rec] : table.items())
        if (!written.count(key)) writeRecord(key, rec);
    out << "\n}\n";
    return out.str();
}

bool writeAtomically(const fs::path& path, const std::string& text) {
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: fill_letters <content-dir> [--epoch SECONDS]\n";
        return 2;
    }
    const fs::path dir = argv[1];
    std::int64_t epoch = kDefaultEpoch;
    for (int i = 2; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--epoch") epoch = std::stoll(argv[i + 1]);

    Json master;
    if (!readJson(dir / "master.json", master)) return 1;
    std::vector<std::string> order;
    for (const auto& [category, keys] : master.items())
        for (const auto& key : keys) order.push_back(key.get<std::string>());

    orv::resetRandomLettersCounter();
    std::int64_t tick = 0;
    for (const auto& code : kLanguages) {
        const fs::path path = dir / "names" / (code + ".json");
        Json table;
        if (!readJson(path, table)) return 1;
        for (auto& [key, rec] : table.items()) {
            orv::setEpochSeconds(epoch + tick++);
            const auto letters = orv::getRandomLetters(20, code);
            if (!letters) {
                std::cerr << "fill_letters: no letters for " << code << "\n";
                return 1;
            }
            rec["letters"] = *letters;
        }
        if (!writeAtomically(path, tableText(table, order))) {
            std::cerr << "fill_letters: cannot write " << path << "\n";
            return 1;
        }
        std::cout << code << ": " << table.size() << " records\n";
    }
    return 0;
}
