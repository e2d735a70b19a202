// Picture recipes: what each puzzle picture is made of.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::photos {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

enum class Gradient { Vertical, Horizontal, Diagonal, Radial };

// One picture: one to three emoji on a plain or graded background.
struct Recipe {
    std::vector<std::string> emoji; // each a UTF-8 emoji sequence
    std::vector<Rgb> bg;            // 1 colour = plain, 2 or 3 = gradient stops
    Gradient gradient = Gradient::Vertical;
    std::string layout;       // empty = the default for the emoji count
    std::vector<double> size; // emoji heights in pixels; empty = layout default
    std::vector<double> rot;  // degrees, clockwise
    std::vector<bool> flip;   // mirror left-right
    bool shadow = true;
    std::string name; // what the picture shows (for the credits)

    // A stable text of everything that changes the pixels.
    [[nodiscard]] std::string fingerprint() const;
};

// One output picture: content/<category>/<key>/<n>.jpg
struct Job {
    std::string category;
    std::string key;
    int n = 0; // 1..4
    Recipe recipe;
    [[nodiscard]] std::string relPath() const;
    [[nodiscard]] std::string label() const; // "category/key picture n"
};

// Reads {category: {key: [recipe x 4]}}. Errors name the key and the picture.
struct ParseResult {
    std::vector<Job> jobs;
    std::vector<std::string> errors;
};
ParseResult parseRecipes(const std::string& jsonText);

// The layouts a recipe may name for a given number of emoji.
const std::vector<std::string>& layoutsFor(size_t emojiCount);

} // namespace orv::photos
