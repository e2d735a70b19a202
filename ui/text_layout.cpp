/*
 * Breaks text into lines by measured width and builds display objects from them, as plain lines or
 * as boxed captions. Text is cut at newlines into paragraphs and each paragraph into words with
 * their trailing separators; breakLines joins these until the next one would exceed the width and
 * hands each finished line to a callback. Both wrapping functions supply such a callback and stack
 * their lines by a fixed pitch in a group that the caller has to insert. The only state kept
 * between calls is the measurement count.
 */
#include "ui/text_layout.h"

#include "platform/base/utf8.h"
#include "platform/stage/media.h"

#include <cmath>

namespace orv {
namespace {

// Rises with each measureWidth call and is never reset here; the text objects built for finished
// lines do not count.
long g_measureCount = 0;

// A carriage return is a separator, so in text with CRLF line ends it lands in the last token's
// sep and not in a word.
bool isBreakChar(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '-';
}

// Paragraphs are the runs of non-newline characters; empty runs vanish.
std::vector<std::string> paragraphsOf(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        if (nl > start) out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

// A word with the white space and hyphens that follow it. Multi-byte UTF-8
// characters never contain ASCII bytes, so splitting on bytes is safe.
struct Token {
    std::string word, sep;
};

// A token's word is never empty, because leading separators are skipped first: " a  b-c" gives "a"
// with two spaces, "b" with "-", and "c" with nothing. A paragraph of separators alone gives no
// tokens.
std::vector<Token> tokensOf(const std::string& paragraph) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < paragraph.size() && isBreakChar(paragraph[i]))
        ++i; // leading separators dropped
    while (i < paragraph.size()) {
        Token t;
        while (i < paragraph.size() && !isBreakChar(paragraph[i]))
            t.word += paragraph[i++];
        while (i < paragraph.size() && isBreakChar(paragraph[i]))
            t.sep += paragraph[i++];
        out.push_back(std::move(t));
    }
    return out;
}

float measureWidth(const std::string& s, const std::string& font, float size) {
    ++g_measureCount;
    return mediaProbe().measureText(s, font, size).w;
}

// The line breaker both wrapping forms share. `emit(line, atBreak)` is called
// for every finished line; atBreak is false for the one ending a paragraph.
template <typename Emit>
void breakLines(const std::string& text, const std::string& font, float size, float maxWidth,
                Emit&& emit) {
    // Text made only of newlines has no paragraphs, so nothing is emitted and the wrapping
    // functions return an empty group, not null.
    for (const auto& paragraph : paragraphsOf(text)) {
        std::string current;
        // Zero forces the first candidate to be measured. The value then carries over from line to
        // line but starts afresh with each paragraph.
        double threshold = 0;
        for (const auto& token : tokensOf(paragraph)) {
            std::string candidate = current + token.word + token.sep;
            const auto n = static_cast<double>(utf8Length(candidate));
            // Below the threshold the candidate is accepted on its character count alone, which
            // saves the costly measurement.
            if (n < threshold) {
                current = std::move(candidate);
                continue;
            }
            const float w = measureWidth(candidate, font, size);
            if (w <= maxWidth) {
                current = std::move(candidate);
                // The character count expected to fill 90% of the width, from the average so far:
                // with maxWidth 300, 10 characters measuring 60 give 6 each, so candidates under
                // 45 characters go unmeasured. The check on w avoids dividing by zero.
                if (w > 0) threshold = std::floor(maxWidth * 0.9 / (w / n));
            } else {
                // The token that did not fit opens the next line unmeasured, so a word wider than
                // maxWidth stays whole. If it is the paragraph's first word, current is still
                // empty and an empty line is emitted.
                emit(current, true);
                current = token.word + token.sep;
            }
        }
        // Runs once per paragraph, even for one of separators alone, which therefore yields an
        // empty line.
        emit(current, false);
    }
}

} // namespace

long layoutMeasureCount() {
    return g_measureCount;
}

std::string makeUppercase(const std::string& text) {
    return utf8Upper(text);
}

std::shared_ptr<Group> autoWrappedText(const std::string& text, const WrapStyle& style) {
    if (text.empty()) return nullptr;
    const std::string font = style.font.value_or(systemFont);
    const float maxWidth = style.maxWidth.value_or(screenWidth);
    const float pitch = style.pitch.value_or(1.3f * style.size);
    auto group = Group::create(); // detached: the caller inserts it where it belongs
    int lineNo = 0;
    breakLines(text, font, style.size, maxWidth, [&](const std::string& line, bool) {
        auto t = newText(group.get(), "  " + line + "  ", 0, 0, font, style.size);
        t->setFillColor(toColor(style.color));
        t->anchorY = 0;
        // The first line lies one pitch above zero: at size 12 with no pitch given, lines start at
        // -15.6, 0, 15.6 and so on.
        t->y = pitch * static_cast<float>(lineNo - 1);
        if (style.keepLeft) {
            t->anchorX = 0;
            t->x = 0;
        } else {
            t->x = screenWidth / 2;
        }
        ++lineNo;
    });
    group->anchorChildren = true;
    group->anchorX = group->anchorY = 0.5f;
    return group;
}

std::shared_ptr<BoxedText> boxedText(const std::string& text, const BoxStyle& style) {
    auto g = std::make_shared<BoxedText>();
    const std::string& font = style.font;
    const float mw = style.widthMargin.value_or(style.margin);
    // The caption comes first because the box and the shadow take their size from its width and
    // height. That leaves it beneath them in the group until the inserts below reorder the three.
    g->txt = newText(g.get(), makeUppercase(text), 0, 0, font, style.size);
    g->txt->setFillColor(toColor(style.color));
    const float w = g->txt->width() + mw;
    const float h = g->txt->height() + style.margin;
    g->shadow = newRect(g.get(), style.shadowOffset, style.shadowOffset, w, h);
    g->shadow->setFillColor(Color::rgb255(0, 0, 0, 50.0f / 255.0f));
    g->box = newRect(g.get(), 0, 0, w, h);
    g->box->setFillColor(toColor(style.boxColor));
    // Drawing order: shadow, box, then the caption on top.
    g->insert(0, g->shadow);
    g->insert(1, g->box);
    return g;
}

std::shared_ptr<WrappedBoxedText> wrappedBoxedText(const std::string& text, const WrapStyle& style,
                                                   RgbColor boxColor) {
    if (text.empty()) return nullptr;
    const std::string font = style.font.value_or(systemFont);
    const float maxWidth = style.maxWidth.value_or(screenWidth);
    const float pitch = style.pitch.value_or(1.3f * style.size);
    auto group = std::make_shared<WrappedBoxedText>();
    int lineNo = 0;
    BoxStyle box;
    box.font = font;
    box.size = style.size;
    box.color = style.color;
    box.boxColor = boxColor;
    box.margin = 10;
    box.shadowOffset = 2;
    box.widthMargin = 10;
    breakLines(text, font, style.size, maxWidth, [&](const std::string& line, bool atBreak) {
        auto b = boxedText(line, box);
        b->anchorChildren = true;
        // breakLines emits such a line when a paragraph opens with an overlong word. The empty
        // line ending a separator-only paragraph has atBreak false and keeps its room.
        const bool blank = atBreak && (line.empty() || line == " ");
        if (style.keepLeft) {
            b->anchorX = 0;
            b->anchorY = 0;
            b->x = 0;
        } else {
            b->anchorX = 0.5f;
            b->anchorY = 0;
            b->x = screenWidth / 2;
        }
        b->y = pitch * static_cast<float>(lineNo - 1);
        // The hidden caption still goes into the group and into `lines`, so `lines` can hold more
        // entries than are visible.
        if (blank) {
            b->alpha = 0; // a break before an overlong word: takes no room
        } else {
            ++lineNo;
        }
        group->insert(b);
        group->lines.push_back(b);
        // The reordering covers the lines of earlier paragraphs too: A, B, C go in again as C, B,
        // A, which leaves A on top.
        if (!atBreak) {
            // Each line is drawn over the one after it.
            for (auto it = group->lines.rbegin(); it != group->lines.rend(); ++it)
                group->insert(*it);
        }
    });
    group->anchorChildren = true;
    group->anchorX = group->anchorY = 0.5f;
    return group;
}

// The extents are multiplied by the current scale before the comparison: a height of 200 at yScale
// 0.5 counts as 100 and passes a limit of 150, while at yScale 1 it is set to 0.75. True means
// only that there was an object, not that it was changed.
bool scaleToBox(DisplayObject* obj, std::optional<float> maxWidth, std::optional<float> maxHeight) {
    if (!obj) return false;
    const float h = obj->height();
    if (maxHeight && h * obj->yScale > *maxHeight && h > 0) obj->yScale = *maxHeight / h;
    const float w = obj->width();
    if (maxWidth && w * obj->xScale > *maxWidth && w > 0) obj->xScale = *maxWidth / w;
    return true;
}

} // namespace orv
