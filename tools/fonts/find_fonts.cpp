// find_fonts <fonts.json> <fonts.found.json>: the installed file of every
// family and style the game's font table asks for, as fontconfig finds them
// on the machine that builds the game. The game takes these files at start
// while they are there, instead of starting fontconfig itself; a family that
// is not installed is left out, and the game looks for it (or its fallback)
// as before.
#include "platform/base/files.h"
#include "platform/stage/sdl/font_library.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace {

using Request = std::pair<std::string, std::string>; // family, style

void addRequest(const nlohmann::json& entry, std::set<Request>& requests) {
    if (entry.is_object() && entry.value("family", "") != "")
        requests.emplace(entry.value("family", ""), entry.value("style", ""));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: find_fonts FONTS.JSON OUT.JSON\n");
        return 2;
    }
    const auto text = orv::readFile(argv[1], orv::kResourceFileCap);
    const auto table = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!table.is_object()) {
        std::fprintf(stderr, "find_fonts: %s is no font table\n", argv[1]);
        return 1;
    }
    std::set<Request> requests;
    if (table.contains("fonts") && table["fonts"].is_object())
        for (const auto& [name, entry] : table["fonts"].items())
            addRequest(entry, requests);
    for (const char* key : {"fallback", "fallbackBold"})
        if (table.contains(key)) addRequest(table[key], requests);

    nlohmann::json faces = nlohmann::json::array();
    for (const auto& [family, style] : requests) {
        const orv::sdl::FontFace face = orv::sdl::findInstalledFace(family, style);
        if (!face.valid()) continue;
        faces.push_back({{"family", family},
                         {"style", style},
                         {"found", face.family},
                         {"file", face.file.string()},
                         {"index", face.index}});
    }
    if (!orv::writeFileAtomic(argv[2], nlohmann::json{{"faces", faces}}.dump(2) + "\n")) {
        std::fprintf(stderr, "find_fonts: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
