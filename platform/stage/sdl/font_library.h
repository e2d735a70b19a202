#pragma once
// The game's font names ("Curse Casual JVE", "k_appfont", "Helvetica" ...)
// mapped to installed families by resources/fonts.json, found through
// fontconfig, opened with SDL_ttf once per pixel size. The build writes the
// files it found for those families into fonts.found.json beside the table:
// a start that finds them there never starts fontconfig, which costs more
// than the rest of the fonts together.
#include "platform/base/sdl/sdl_handles.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orv::sdl {

struct FontFace {
    std::string family; // the family fontconfig found
    std::filesystem::path file;
    int index = 0; // face within the file
    [[nodiscard]] bool valid() const { return !file.empty(); }
};

// The installed face fontconfig gives for a family and style (either may be
// empty); invalid when the family asked for is not installed.
[[nodiscard]] FontFace findInstalledFace(const std::string& family, const std::string& style);

class FontLibrary {
public:
    // Reads the name table; a missing or malformed table leaves only the
    // fallback (a sans-serif family), so text still draws.
    void load(const std::filesystem::path& table);
    // The face behind a game font name; unknown names take the fallback
    // (its bold form when the name asks for bold).
    [[nodiscard]] const FontFace& face(const std::string& gameName);
    // Opened font at a pixel size (cached); null when no face exists at all.
    [[nodiscard]] TTF_Font* font(const std::string& gameName, int pixelSize);
    // Every name the table maps.
    [[nodiscard]] std::vector<std::string> mappedNames();
    // Drops opened fonts (they hold file handles or the files' bytes); faces
    // stay resolved.
    void closeFonts() {
        fonts_.clear();
        fileBytes_.clear();
    }

private:
    struct Request {
        std::string family, style;
    };
    void ensureLoaded();
    [[nodiscard]] FontFace resolve(const Request& request) const;

    std::filesystem::path loadedFrom_;
    bool loaded_ = false;
    std::map<std::string, Request> table_;
    // The files the build found, by family and style ("Roboto\nBold").
    std::map<std::string, FontFace> found_;
    Request fallback_{"Liberation Sans", "Regular"};
    Request fallbackBold_{"Liberation Sans", "Bold"};
    // The bytes of a small font file, read once; null when it is read from
    // the file as needed (too large, or unreadable now).
    [[nodiscard]] const std::string* fileBytes(const std::filesystem::path& file);
    std::map<std::string, FontFace> faces_;
    // Before the fonts, which read them until they close.
    std::map<std::filesystem::path, std::optional<std::string>> fileBytes_;
    std::map<std::pair<std::string, int>, FontPtr> fonts_; // by file#index, size
};

// One library for the process, as SDL_ttf and fontconfig are; the table is
// read from the resources in use on first use, and again when they change.
FontLibrary& fontLibrary();

} // namespace orv::sdl
