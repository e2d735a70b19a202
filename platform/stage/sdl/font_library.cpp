#include "platform/stage/sdl/font_library.h"

#include "platform/base/files.h"
#include "platform/base/sdl/sdl_runtime.h"
#include "platform/base/trace.h"

#include <fontconfig/fontconfig.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace orv::sdl {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// True when one of the pattern's family names is `family` (fontconfig always
// answers with something; a stand-in family does not count as found).
bool hasFamily(FcPattern* pattern, const std::string& family) {
    const std::string want = lower(family);
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (lower(reinterpret_cast<const char*>(value)) == want) return true;
    return false;
}

// The font file through the game's file reader (a regular file within the
// cap); the font reads it as it needs, so the stream stays open with it.
TTF_Font* openFont(const std::filesystem::path& file, int pixelSize, int index) {
    std::optional<ReadableFile> in = ReadableFile::open(file, kFontFileCap);
    if (!in) return nullptr;
    const int fd = in->release();
    std::FILE* stream = ::fdopen(fd, "rb");
    if (!stream) {
        ::close(fd);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(stream, SDL_TRUE);
    if (!rw) {
        std::fclose(stream);
        return nullptr;
    }
    return TTF_OpenFontIndexRW(rw, 1, pixelSize, index);
}

// A font from its bytes in memory (kept by the library while it is open).
TTF_Font* openFontInMemory(const std::string& bytes, int pixelSize, int index) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, index) : nullptr;
}

// FreeType reads a font in many small pieces, each a seek and a read of the
// file: a small font file is read into memory once instead.
constexpr std::uintmax_t kFontInMemoryMax = 4u << 20;

std::string requestKey(const std::string& family, const std::string& style) {
    return family + "\n" + style;
}

// fonts.found.json: {"faces": [{"family", "style", "found", "file", "index"}, ...]},
// the family and style asked for, the family fontconfig named and its file.
std::map<std::string, FontFace> readFoundFaces(const std::filesystem::path& file) {
    std::map<std::string, FontFace> found;
    const auto text = readFile(file, kResourceFileCap);
    if (!text) return found;
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object() || !json.contains("faces") || !json["faces"].is_array()) return found;
    for (const auto& f : json["faces"]) {
        if (!f.is_object()) continue;
        const std::string family = f.value("family", ""), path = f.value("file", "");
        const int index = f.value("index", 0);
        if (family.empty() || path.empty() || index < 0) continue;
        found[requestKey(family, f.value("style", ""))] =
            FontFace{f.value("found", family), path, index};
    }
    return found;
}

} // namespace

FontFace findInstalledFace(const std::string& familyName, const std::string& style) {
    static FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    PatternPtr pattern(FcPatternCreate());
    if (!familyName.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(familyName.c_str()));
    if (!style.empty())
        FcPatternAddString(pattern.get(), FC_STYLE,
                           reinterpret_cast<const FcChar8*>(style.c_str()));
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(config, pattern.get(), &result));
    if (!match || result != FcResultMatch) return {};
    if (!familyName.empty() && !hasFamily(match.get(), familyName)) return {};
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return {};
    int index = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    FcChar8* family = nullptr;
    FcPatternGetString(match.get(), FC_FAMILY, 0, &family);
    return FontFace{family ? reinterpret_cast<const char*>(family) : familyName,
                    reinterpret_cast<const char*>(file), index};
}

const std::string* FontLibrary::fileBytes(const std::filesystem::path& file) {
    auto it = fileBytes_.find(file);
    if (it == fileBytes_.end()) {
        std::optional<std::string> bytes;
        if (auto in = ReadableFile::open(file, kFontFileCap);
            in && in->size() > 0 && in->size() <= kFontInMemoryMax)
            bytes = in->readAll();
        it = fileBytes_.emplace(file, std::move(bytes)).first;
    }
    return it->second ? &*it->second : nullptr;
}

void FontLibrary::load(const std::filesystem::path& table) {
    loadedFrom_ = table;
    loaded_ = true;
    table_.clear();
    faces_.clear();
    fonts_.clear();
    fileBytes_.clear();
    found_ = readFoundFaces(table.parent_path() / "fonts.found.json");
    const auto text = readFile(table, kResourceFileCap);
    if (!text) {
        trace().record("missing", {{"file", table.string()}});
        return;
    }
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) return;
    auto request = [](const nlohmann::json& j, Request fallback) {
        if (!j.is_object()) return fallback;
        return Request{j.value("family", fallback.family), j.value("style", fallback.style)};
    };
    if (json.contains("fonts") && json["fonts"].is_object())
        for (const auto& [name, entry] : json["fonts"].items())
            table_[name] = request(entry, fallback_);
    if (json.contains("fallback")) fallback_ = request(json["fallback"], fallback_);
    if (json.contains("fallbackBold")) fallbackBold_ = request(json["fallbackBold"], fallbackBold_);
}

void FontLibrary::ensureLoaded() {
    const auto table = pathFor("fonts.json");
    if (!loaded_ || table != loadedFrom_) load(table);
}

FontFace FontLibrary::resolve(const Request& request) const {
    // A file the build found is taken while it is there; one that went (the
    // fonts were updated, the game was moved) is asked of fontconfig.
    if (auto it = found_.find(requestKey(request.family, request.style)); it != found_.end()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(it->second.file, ec)) return it->second;
    }
    return findInstalledFace(request.family, request.style);
}

const FontFace& FontLibrary::face(const std::string& gameName) {
    ensureLoaded();
    if (auto it = faces_.find(gameName); it != faces_.end()) return it->second;

    FontFace found;
    if (auto it = table_.find(gameName); it != table_.end()) found = resolve(it->second);
    if (!found.valid()) {
        // Unmapped name or family not installed: the text still draws.
        trace().record("missing", {{"font", gameName}});
        const bool bold = lower(gameName).find("bold") != std::string::npos;
        found = resolve(bold ? fallbackBold_ : fallback_);
    }
    if (!found.valid()) found = resolve(Request{"", ""}); // whatever the system has
    return faces_[gameName] = found;
}

TTF_Font* FontLibrary::font(const std::string& gameName, int pixelSize) {
    const FontFace& f = face(gameName);
    if (!f.valid() || !ensureMediaLibraries()) return nullptr;
    pixelSize = std::max(1, pixelSize);
    auto key = std::make_pair(f.file.string() + "#" + std::to_string(f.index), pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    const std::string* bytes = fileBytes(f.file);
    FontPtr opened(bytes ? openFontInMemory(*bytes, pixelSize, f.index)
                         : openFont(f.file, pixelSize, f.index));
    TTF_Font* raw = opened.get();
    fonts_[key] = std::move(opened); // a failed open is remembered too
    return raw;
}

std::vector<std::string> FontLibrary::mappedNames() {
    ensureLoaded();
    std::vector<std::string> names;
    for (const auto& [name, request] : table_)
        names.push_back(name);
    return names;
}

FontLibrary& fontLibrary() {
    static FontLibrary library;
    return library;
}

} // namespace orv::sdl
