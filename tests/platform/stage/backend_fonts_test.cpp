// The game's font names resolve to the installed families, and every letter
// of the seven languages has a glyph in each of them.
#include "tests/platform/backend_fixture.h"

#include "platform/base/trace.h"
#include "platform/base/utf8.h"
#include "platform/stage/media.h"
#include "platform/stage/sdl/font_library.h"
#include "platform/stage/sdl/text_raster.h"

#include <SDL_ttf.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>

namespace orv::testing {
namespace {

using sdl::fontLibrary;

// Follows a font name through the font library to its family, its file and its glyphs, and through
// mediaProbe to the size of a text set in it. The glyph tests walk mappedNames(), so a name added
// to the font table is covered without a change here. The library, the trace and the device
// profile are shared and reached through free functions, so a test puts them in the state it needs
// before it looks at a result. One test swaps in a font table of its own and has to point the
// directories back when done.
class FontsTest : public BackendTest {};

TEST_F(FontsTest, GameFontNamesResolveToTheirFamilies) {
    const std::map<std::string, std::string> expected = {
        {"Curse Casual JVE", "Comic Neue"},
        {"k_appfont", "Comic Neue"},
        {"Bebas Neue", "Bebas Neue"},
        {"k_moreappsfont", "Bebas Neue"},
        {"Honey Script", "Dancing Script"},
        {"k_moreappsfont2", "Dancing Script"},
        {"Roboto", "Roboto"},
        {"Helvetica", "Liberation Sans"},
        {"native.systemFont", "Liberation Sans"},
        {"system", "Liberation Sans"},
    };
    for (const auto& [name, family] : expected) {
        const auto& face = fontLibrary().face(name);
        EXPECT_EQ(face.family, family) << name;
        EXPECT_TRUE(std::filesystem::exists(face.file)) << name;
    }
    // The app font is the bold cut; bold names take bold files.
    EXPECT_NE(fontLibrary().face("k_appfont").file.string().find("Bold"), std::string::npos);
    EXPECT_NE(fontLibrary().face("Helvetica-Bold").file.string().find("Bold"), std::string::npos);
    // The counterpart to the two checks above: a library that took a bold file for any name would
    // pass those, but not this one.
    EXPECT_EQ(fontLibrary().face("Helvetica").file.string().find("Bold"), std::string::npos);
}

TEST_F(FontsTest, EveryLetterOfTheSevenLanguagesHasAGlyphInEveryMappedFont) {
    // Each lower-case letter has its capital here except ß. They are all two bytes long in UTF-8.
    const std::string letters = "åæøäöüßéèêàçœÅÆØÄÖÜÉÈÊÀÇŒ";
    const auto names = fontLibrary().mappedNames();
    // An empty list would let the loop below pass without looking at a single font.
    ASSERT_GE(names.size(), 9u);
    for (const auto& name : names) {
        TTF_Font* font = fontLibrary().font(name, 32);
        ASSERT_NE(font, nullptr) << name;
        for (const auto& ch : utf8Chars(letters)) {
            // Decode the one character.
            Uint32 cp = 0;
            const auto* b = reinterpret_cast<const unsigned char*>(ch.data());
            // The lead byte gives its low bits and each following byte six more: å is C3 A5, so 03
            // shifted by six, or 25, makes E5. A character of one or four bytes would leave cp at
            // 0, so letters must hold none.
            if (ch.size() == 2)
                cp = ((b[0] & 0x1Fu) << 6) | (b[1] & 0x3Fu);
            else if (ch.size() == 3)
                cp = ((b[0] & 0x0Fu) << 12) | ((b[1] & 0x3Fu) << 6) | (b[2] & 0x3Fu);
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << name << " lacks " << ch;
        }
    }
}

// One code point of a UTF-8 character.
Uint32 codePoint(const std::string& ch) {
    const auto* b = reinterpret_cast<const unsigned char*>(ch.data());
    // The byte count picks the masks, so ch has to be exactly one whole character; whatever is not
    // one to three bytes long is read as four. For example € is E2 82 AC, and 2000 + 80 + 2C gives
    // 20AC.
    switch (ch.size()) {
    case 1:
        return b[0];
    case 2:
        return ((b[0] & 0x1Fu) << 6) | (b[1] & 0x3Fu);
    case 3:
        return ((b[0] & 0x0Fu) << 12) | ((b[1] & 0x3Fu) << 6) | (b[2] & 0x3Fu);
    default:
        return ((b[0] & 0x07u) << 18) | ((b[1] & 0x3Fu) << 12) | ((b[2] & 0x3Fu) << 6) |
               (b[3] & 0x3Fu);
    }
}

TEST_F(FontsTest, EveryCharacterOfTheShippedWordsAndTextsDrawsInEveryMappedFont) {
    // Every text of every catalogue, and every answer as typed and as the
    // tiles show it (upper-cased).
    std::set<std::string> chars;
    // The set keeps each character once however many texts use it. Line breaks and tabs are left
    // out because they place text and need no glyph of their own.
    auto addAll = [&](const std::string& text) {
        for (const auto& ch : utf8Chars(text))
            if (ch != "\n" && ch != "\t") chars.insert(ch);
    };
    const std::string res = ORVINDA_TEST_RESOURCES;
    for (const char* code : {"en", "de", "fr", "nl", "no", "da", "sv"}) {
        std::ifstream lang(res + "/lang/" + code + ".json");
        // With exceptions turned off, a file that is absent or is not valid JSON gives a discarded
        // value, which fails the is_object check with the language code in the message.
        const auto texts = nlohmann::json::parse(lang, nullptr, false);
        ASSERT_TRUE(texts.is_object()) << code;
        // The catalogue must be flat: get throws on a value that is not a string.
        for (const auto& [key, text] : texts.items())
            addAll(text.get<std::string>());
        std::ifstream names(res + "/content/names/" + code + ".json");
        const auto words = nlohmann::json::parse(names, nullptr, false);
        ASSERT_TRUE(words.is_object()) << code;
        for (const auto& [key, rec] : words.items()) {
            // A record without a word gives an empty string, which adds no characters.
            const std::string word = rec.value("word", "");
            addAll(word);
            addAll(utf8Upper(word));
        }
    }
    // Guards the loop below against passing on nearly nothing: plain Latin letters in both cases
    // already make 52, before digits, punctuation and accents.
    ASSERT_GT(chars.size(), 60u);
    for (const auto& name : fontLibrary().mappedNames()) {
        TTF_Font* font = fontLibrary().font(name, 32);
        ASSERT_NE(font, nullptr) << name;
        std::string lacking;
        // The font is asked about what drawableText returns for the character, not about the
        // character itself. The original goes into lacking, so one failure lists every character
        // this font cannot show.
        for (const auto& ch : chars)
            for (const auto& drawn : utf8Chars(sdl::drawableText(font, ch)))
                if (!TTF_GlyphIsProvided32(font, codePoint(drawn))) lacking += ch;
        EXPECT_EQ(lacking, "") << name << " lacks glyphs";
    }
}

TEST_F(FontsTest, UnknownFontFallsBackAndIsTraced) {
    // Lines left by earlier lookups would upset the count of exactly one below.
    trace().clear();
    const auto& face = fontLibrary().face("No Such Font Bold");
    EXPECT_EQ(face.family, "Liberation Sans");
    EXPECT_NE(face.file.string().find("Bold"), std::string::npos);
    const auto missing = trace().linesOfKind("missing");
    // Stops the test here when nothing was traced, since the next line indexes the first entry.
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].value("font", ""), "No Such Font Bold");
    // The text is still measured with a real font.
    const TextSize size = mediaProbe().measureText("Hello", "No Such Font Bold", 20);
    EXPECT_GT(size.w, 20);
}

// The files the build found are taken as they stand, without asking
// fontconfig; one that is gone is asked for again.
TEST_F(FontsTest, FilesFoundAtBuildTimeAreUsedWhileTheyAreThere) {
    const std::filesystem::path dir = scratch.path() / "fonts";
    std::filesystem::create_directories(dir);
    const std::filesystem::path real = sdl::findInstalledFace("Bebas Neue", "Regular").file;
    ASSERT_FALSE(real.empty());
    // The stream is a temporary, closed at the end of the statement, so the table is complete on
    // disk before the library reads it.
    std::ofstream(dir / "fonts.json") << R"({"fonts": {
        "Probe": {"family": "Not Installed Anywhere", "style": "Regular"},
        "Gone": {"family": "Roboto", "style": "Regular"}}})";
    std::ofstream(dir / "fonts.found.json")
        << nlohmann::json{{"faces",
                           {{{"family", "Not Installed Anywhere"},
                             {"style", "Regular"},
                             {"found", "Bebas Neue"},
                             {"file", real.string()},
                             {"index", 0}},
                            {{"family", "Roboto"},
                             {"style", "Bold"},
                             {"file", (dir / "no-such-file.ttf").string()}}}}};
    // These resources for a moment: the library reads the table in use.
    setDirectories({dir, scratch.path() / "docs", scratch.path() / "tmp"});
    sdl::FontLibrary& library = fontLibrary();
    // fontconfig has no such family: only the build's table can name this file.
    EXPECT_EQ(library.face("Probe").file, real);
    // The family reported is the one the entry names under "found", not the one the font table
    // asked for.
    EXPECT_EQ(library.face("Probe").family, "Bebas Neue");
    EXPECT_NE(library.font("Probe", 20), nullptr);
    const auto& gone = library.face("Gone");
    EXPECT_EQ(gone.family, "Roboto");
    EXPECT_TRUE(std::filesystem::exists(gone.file)) << gone.file;
    // The checks since the switch are EXPECT and not ASSERT, so a failing one still reaches this
    // line and the directories are put back.
    setDirectories({testResources(), scratch.path() / "docs", scratch.path() / "tmp"});
}

TEST_F(FontsTest, MeasuringIsInLogicalUnitsWhateverTheDevice) {
    const TextSize onPhone = mediaProbe().measureText("Orvinda", "Curse Casual JVE", 24);
    DeviceProfile tablet;
    // The profile is filled through the second argument; an unknown name must stop the test before
    // a blank profile is set.
    ASSERT_TRUE(deviceProfileByName("ipad-retina", tablet));
    setDeviceProfile(tablet);
    const TextSize onTablet = mediaProbe().measureText("Orvinda", "Curse Casual JVE", 24);
    EXPECT_NEAR(onPhone.w, onTablet.w, 1.5);
    EXPECT_NEAR(onPhone.h, onTablet.h, 1.0);
    // Two equal but useless widths, such as 0 and 0, would pass the comparison above; these bounds
    // demand a believable one.
    EXPECT_GT(onPhone.w, 40);
    EXPECT_LT(onPhone.w, 140);
}

TEST_F(FontsTest, EmptyAndMultiLineTexts) {
    const TextSize empty = mediaProbe().measureText("", "Roboto", 20);
    const TextSize one = mediaProbe().measureText("Ab", "Roboto", 20);
    const TextSize two = mediaProbe().measureText("Ab\nAb", "Roboto", 20);
    EXPECT_EQ(empty.w, 0);
    // An empty text has no width but keeps the height of one line.
    EXPECT_NEAR(empty.h, one.h, 0.01);
    // The width is that of the widest line, not the sum of the lines.
    EXPECT_NEAR(two.w, one.w, 0.01);
    // The factor is 1.8 and not 2 so that line spacing may differ a little from the height of a
    // single line: with a line of 24, two must exceed 43.2.
    EXPECT_GT(two.h, one.h * 1.8);
}

} // namespace
} // namespace orv::testing
