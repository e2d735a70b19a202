// The puzzle pictures: every word of the playing order has four recipes, four
// credits that name the makers of the pictures (never what they show), and
// four drawn JPEGs in the built resources.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

json readContentFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return json();
    return json::parse(in, nullptr, false);
}

std::string contentDir() {
    return std::string(ORVINDA_SOURCE_DIR) + "/resources/content";
}

std::vector<std::string> playingOrder() {
    json master = readContentFile(contentDir() + "/master.json");
    std::vector<std::string> keys;
    if (master.is_object() && master["arcade"].is_array())
        for (const auto& k : master["arcade"])
            if (k.is_string()) keys.push_back(k.get<std::string>());
    return keys;
}

bool nonEmptyText(const json& j, const char* field) {
    return j.is_object() && j.contains(field) && j[field].is_string() &&
           !j[field].get<std::string>().empty();
}

// Width and height from a JPEG's frame header; {0, 0} when it is not a JPEG
// or is cut short (no end-of-image marker: a write that ran out of disk).
std::pair<int, int> jpegSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 4 || d[0] != 0xFF || d[1] != 0xD8 || d[d.size() - 2] != 0xFF ||
        d[d.size() - 1] != 0xD9)
        return {0, 0};
    for (size_t i = 2; i + 9 < d.size();) {
        if (d[i] != 0xFF) return {0, 0};
        uint8_t marker = d[i + 1];
        size_t len = size_t(d[i + 2]) << 8 | d[i + 3];
        // Any start-of-frame marker (baseline, progressive, ...), not DHT/JPG/DAC.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return {int(d[i + 7]) << 8 | d[i + 8], int(d[i + 5]) << 8 | d[i + 6]};
        i += 2 + len;
    }
    return {0, 0};
}

TEST(Photos, EveryWordHasFourDistinctRecipesAndMatchingCredits) {
    const auto keys = playingOrder();
    ASSERT_FALSE(keys.empty()) << "no keys in master.json";
    json pictures = readContentFile(contentDir() + "/pictures.json");
    json credits = readContentFile(contentDir() + "/credits.json");
    ASSERT_TRUE(pictures.is_object() && pictures["arcade"].is_object())
        << "pictures.json needs an \"arcade\" object";
    ASSERT_TRUE(credits.is_object()) << "credits.json must be an object";

    std::vector<std::string> problems;
    for (const auto& key : keys) {
        const json& recipes = pictures["arcade"].contains(key) ? pictures["arcade"][key] : json();
        const json& lines = credits.contains(key) ? credits[key] : json();
        if (!recipes.is_array() || recipes.size() != 4) {
            problems.push_back(key + ": not four recipes");
            continue;
        }
        if (!lines.is_array() || lines.size() != 4) {
            problems.push_back(key + ": not four credits");
            continue;
        }
        std::set<std::string> looks;
        for (size_t i = 0; i < 4; ++i) {
            const json& r = recipes[i];
            const std::string n = " picture " + std::to_string(i + 1);
            if (!r.is_object() || !r["emoji"].is_array() || r["emoji"].empty() ||
                r["emoji"].size() > 3)
                problems.push_back(key + n + ": needs one to three emoji");
            else
                looks.insert(r["emoji"].dump() + r.value("layout", ""));
            if (!nonEmptyText(lines[i], "name") || !nonEmptyText(lines[i], "site"))
                problems.push_back(key + n + ": credit without name or site");
            // The caption under an enlarged picture credits the emoji set's
            // makers: a description of the picture would give the answer away.
            else if (lines[i]["name"] != "Google Inc." || lines[i]["site"] != "Noto Emoji")
                problems.push_back(key + n + ": credit does not name the emoji set's makers");
            // Composed, recoloured and enlarged: the credit says the picture
            // was adapted from the set (the licence asks for that notice).
            else if (!lines[i].contains("adapted") || lines[i]["adapted"] != true)
                problems.push_back(key + n + ": credit does not say the picture was adapted");
        }
        if (looks.size() != 4) problems.push_back(key + ": two pictures are the same");
    }
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems, first: " << problems.front();
}

// As large as the enlarged view shows them on the largest screens, so they
// are never blown up there.
TEST(Photos, BuildDrawsEveryPictureAt600Square) {
    const auto keys = playingOrder();
    ASSERT_FALSE(keys.empty());
    const std::string out = std::string(ORVINDA_TEST_RESOURCES) + "/content/arcade/";
    std::vector<std::string> bad;
    for (const auto& key : keys)
        for (int n = 1; n <= 4; ++n) {
            auto [w, h] = jpegSize(out + key + "/" + std::to_string(n) + ".jpg");
            if (w != 600 || h != 600) bad.push_back(key + "_" + std::to_string(n));
        }
    EXPECT_TRUE(bad.empty()) << bad.size() << " pictures missing, cut short or not 600x600, first: "
                             << bad.front();
}

} // namespace
