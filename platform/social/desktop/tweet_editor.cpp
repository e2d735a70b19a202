/*
 * Edits UTF-8 text at a byte cursor while counting its limit in characters. before() and after()
 * find the neighbouring character boundaries, and deleting and moving rely on them; insert()
 * admits only whole characters, which keeps the cursor on a boundary.
 */
#include "platform/social/desktop/tweet_editor.h"

#include "platform/base/utf8.h"

namespace orv {
namespace {

bool continues(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Exactly one well-formed UTF-8 sequence that is not a control character.
bool oneCharacter(const std::string& s) {
    if (s.empty()) return false;
    const auto lead = static_cast<unsigned char>(s.front());
    // Stays 0 for control characters, continuation bytes and leads that no valid sequence has,
    // which are then refused.
    std::size_t size = 0;
    if (lead >= 0x20 && lead < 0x7F)
        size = 1;
    else if (lead >= 0xC2 && lead <= 0xDF)
        size = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        size = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        size = 4;
    if (size == 0 || s.size() != size) return false;
    for (std::size_t i = 1; i < size; ++i)
        if (!continues(static_cast<unsigned char>(s[i]))) return false;
    return size != 2 || lead != 0xC2 || static_cast<unsigned char>(s[1]) >= 0xA0; // C1 controls
}

} // namespace

TweetEditor::TweetEditor(std::string text, std::size_t limit)
    : text_(std::move(text)), cursor_(text_.size()), limit_(limit) {}

std::size_t TweetEditor::length() const {
    return utf8Length(text_);
}

long TweetEditor::remaining() const {
    // Both sides are made signed first: 300 characters against a limit of 280 give -20 instead of
    // wrapping round.
    return static_cast<long>(limit_) - static_cast<long>(length());
}

std::size_t TweetEditor::before(std::size_t at) const {
    if (at == 0) return 0;
    --at;
    // Steps back over continuation bytes: in "aé" (61 C3 A9), 3 goes to 2 and then to 1.
    while (at > 0 && continues(static_cast<unsigned char>(text_[at])))
        --at;
    return at;
}

std::size_t TweetEditor::after(std::size_t at) const {
    if (at >= text_.size()) return text_.size();
    ++at;
    while (at < text_.size() && continues(static_cast<unsigned char>(text_[at])))
        ++at;
    return at;
}

bool TweetEditor::insert(const std::string& character) {
    if (!oneCharacter(character) || remaining() <= 0) return false;
    text_.insert(cursor_, character);
    cursor_ += character.size();
    return true;
}

void TweetEditor::backspace() {
    const std::size_t from = before(cursor_);
    text_.erase(from, cursor_ - from);
    cursor_ = from;
}

void TweetEditor::erase() {
    // At the end of the text after() returns the cursor itself, so nothing is erased.
    text_.erase(cursor_, after(cursor_) - cursor_);
}

void TweetEditor::left() {
    cursor_ = before(cursor_);
}

void TweetEditor::right() {
    cursor_ = after(cursor_);
}

} // namespace orv
