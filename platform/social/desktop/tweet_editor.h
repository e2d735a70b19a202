#pragma once
// The text of the tweet panel as the keyboard edits it: a UTF-8 text with a
// cursor that always stands between two characters, so no edit ever splits
// one, and a length limit counted in characters.
#include <cstddef>
#include <string>

namespace orv {

class TweetEditor {
public:
    // The cursor starts at the end. A text already over the limit is kept
    // as it is: it can be shortened, not lengthened.
    TweetEditor(std::string text, std::size_t limit);

    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] std::size_t cursor() const { return cursor_; } // a byte offset
    [[nodiscard]] std::size_t length() const;                    // in characters
    [[nodiscard]] long remaining() const; // below 0 for a text given too long

    // One typed character at the cursor; false (nothing changes) for more
    // than one character, a control character, or a full text.
    bool insert(const std::string& character);
    void backspace(); // the character before the cursor
    void erase();     // the one after it (Delete)
    void left();
    void right();
    void home() { cursor_ = 0; }
    void end() { cursor_ = text_.size(); }

private:
    [[nodiscard]] std::size_t before(std::size_t at) const;
    [[nodiscard]] std::size_t after(std::size_t at) const;

    std::string text_;
    std::size_t cursor_ = 0;
    std::size_t limit_ = 0;
};

} // namespace orv
