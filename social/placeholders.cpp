/*
 * Cuts the text into open and closed pieces, runs each replacement over the open ones and joins
 * what is left: with "$1" giving "$2" and then "$2" giving "x", "a$1b" ends as "a$2b".
 */
#include "social/placeholders.h"

namespace orv {

std::string fillPlaceholders(const std::string& text, const Replacements& replacements) {
    // The text as pieces: the original text still open to replacement, and
    // the values put in, which are closed.
    struct Piece {
        std::string text;
        bool inserted;
    };
    std::vector<Piece> pieces{{text, false}};
    for (const auto& [placeholder, value] : replacements) {
        // An empty placeholder would be found at `from` again and again without moving on, so the
        // search below would not end.
        if (placeholder.empty()) continue;
        std::vector<Piece> next;
        for (auto& piece : pieces) {
            if (piece.inserted) {
                next.push_back(std::move(piece));
                continue;
            }
            std::size_t from = 0;
            for (std::size_t at; (at = piece.text.find(placeholder, from)) != std::string::npos;
                 from = at + placeholder.size()) {
                if (at > from) next.push_back({piece.text.substr(from, at - from), false});
                next.push_back({value, true});
            }
            if (from < piece.text.size()) next.push_back({piece.text.substr(from), false});
        }
        pieces = std::move(next);
    }
    std::string out;
    for (const auto& piece : pieces)
        out += piece.text;
    return out;
}

} // namespace orv
