// Fills the "letters" of every word record with 20 fresh filler letters for
// its language and rewrites the word tables, one record a line in playing
// order.
//
// The letters are drawn by the letter frequencies of everyday text
// (filler_letters.h) from a fixed seed per language, so a run is repeatable,
// and only among the letters that the language's answers use.
// A draw in which some letter of the answers never turns up among the
// filler tiles of the keyboards is thrown away and the next seed tried: such
// a letter would mark its tile as part of the answer.
#include "platform/base/utf8.h"
#include "tools/letters/filler_letters.h"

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
constexpr std::uint32_t kDefaultSeed = 1700000000;
constexpr int kSeedTries = 50;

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
        out << "  " << Json(key).dump()
            << ": {\"word\": " << rec.value("word", Json("")).dump(-1, ' ', false)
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

// The letters of the listed answers that never show among the filler tiles
// of a keyboard: the first 14 - (answer length) fillers of each record.
std::set<std::string> lettersNeverDrawn(const Json& table, const std::vector<std::string>& order) {
    std::set<std::string> answers, fillers;
    for (const auto& key : order) {
        if (!table.contains(key)) continue;
        size_t letters = 0;
        for (const auto& c : orv::utf8Chars(table.at(key).value("word", std::string())))
            if (c != " ") answers.insert(c), ++letters;
        const auto filler = orv::utf8Chars(table.at(key).value("letters", std::string()));
        for (size_t i = 0; i + letters < 14 && i < filler.size(); ++i)
            fillers.insert(filler[i]);
    }
    std::set<std::string> missing;
    for (const auto& c : answers)
        if (!fillers.count(c)) missing.insert(c);
    return missing;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: fill_letters <content-dir> [--seed N]\n";
        return 2;
    }
    const fs::path dir = argv[1];
    std::uint32_t seed = kDefaultSeed;
    for (int i = 2; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--seed") seed = std::uint32_t(std::stoul(argv[i + 1]));

    Json master;
    if (!readJson(dir / "master.json", master)) return 1;
    std::vector<std::string> order;
    for (const auto& [category, keys] : master.items())
        for (const auto& key : keys)
            order.push_back(key.get<std::string>());

    for (size_t l = 0; l < kLanguages.size(); ++l) {
        const std::string& code = kLanguages[l];
        const fs::path path = dir / "names" / (code + ".json");
        Json table;
        if (!readJson(path, table)) return 1;
        // Only letters that some answer of the language uses are drawn.
        std::set<std::string> answerLetters;
        for (const auto& key : order)
            if (table.contains(key))
                for (const auto& c : orv::utf8Chars(table.at(key).value("word", std::string())))
                    if (c != " ") answerLetters.insert(c);
        std::set<std::string> missing;
        int tries = 0;
        for (; tries < kSeedTries; ++tries) {
            auto drawer = orv::letters::FillerDrawer::forLanguage(
                code, seed + std::uint32_t(1000 * l) + std::uint32_t(tries), answerLetters);
            if (!drawer) {
                std::cerr << "fill_letters: no letter frequencies for " << code << "\n";
                return 1;
            }
            for (const auto& key : order)
                if (table.contains(key)) table[key]["letters"] = drawer->draw(20);
            for (auto& [key, rec] : table.items())
                if (!rec.contains("letters") || rec["letters"].get<std::string>().empty())
                    rec["letters"] = drawer->draw(20);
            missing = lettersNeverDrawn(table, order);
            if (missing.empty()) break;
        }
        if (!missing.empty()) {
            std::cerr << "fill_letters: " << code << ": the fillers never hold";
            for (const auto& c : missing)
                std::cerr << " " << c;
            std::cerr << " (is the letter in the frequency table?)\n";
            return 1;
        }
        if (!writeAtomically(path, tableText(table, order))) {
            std::cerr << "fill_letters: cannot write " << path << "\n";
            return 1;
        }
        std::cout << code << ": " << table.size() << " records, seed try " << tries + 1 << "\n";
    }
    return 0;
}
