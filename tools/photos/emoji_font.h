// The colour emoji font: finding it, checking sequences and drawing them.
#pragma once

#include "tools/photos/image.h"

#include <map>
#include <memory>
#include <string>

namespace orv::photos {

// Where the colour emoji font lives: fontconfig first, then the usual path.
std::string findEmojiFont();

// A path to a plain sans-serif font with accented letters (for the contact sheet).
std::string findTextFont();

// UTF-8 to code points; false on malformed input.
bool decodeUtf8(const std::string& s, std::u32string& out);

class EmojiFont {
public:
    // Opens the font at its bitmap strike; ok() tells whether that worked.
    explicit EmojiFont(const std::string& path);
    ~EmojiFont();
    EmojiFont(const EmojiFont&) = delete;
    EmojiFont& operator=(const EmojiFont&) = delete;

    [[nodiscard]] bool ok() const { return font_ != nullptr; }
    [[nodiscard]] const std::string& error() const { return error_; }

    // Empty when the font draws the sequence as one emoji, else why not.
    [[nodiscard]] std::string check(const std::string& emoji);

    // The drawn emoji (premultiplied), enlarged for large pictures, cached;
    // nullptr when it cannot be drawn. Not safe to call from several threads
    // for an emoji not yet enlarged: enlargeAll() first.
    const Image* glyph(const std::string& emoji);

    // Enlarges every emoji checked or drawn so far, on `threads` threads.
    void enlargeAll(unsigned threads);

private:
    void* font_ = nullptr; // TTF_Font
    std::string error_;
    // The font's own bitmap of an emoji, as drawn at its strike.
    const Image* rawGlyph(const std::string& emoji);

    std::map<std::string, std::unique_ptr<Image>> raw_;
    std::map<std::string, std::unique_ptr<Image>> cache_; // enlarged
};

} // namespace orv::photos
