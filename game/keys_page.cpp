#include "game/keys_page.h"

#include "game/info_menu.h"
#include "ui/shaded_text.h"
#include "ui/text_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace orv {
namespace {

constexpr float kMargin = 12;      // inside the list's window, left and right
constexpr float kKeyShare = 0.42f; // of the width, for the key column
constexpr float kColumnGap = 8;
constexpr float kRowGap = 7;
constexpr float kSectionGap = 14;
constexpr float kSectionSize = 24;
constexpr float kKeySize = 19;
constexpr float kTextSize = 17;

// The two spaces the wrapped lines carry on either side.
float linePadding(const std::string& font, float size) {
    auto scratch = Group::create();
    return newText(scratch.get(), "  ", 0, 0, font, size)->width();
}

// A text wrapped into a column, the left edge of its letters at (x, y);
// only a word wider than the column squeezes it. Null for an empty text.
std::shared_ptr<Group> columnText(Group& parent, const std::string& text, const std::string& font,
                                  float size, float width, float x, float y) {
    WrapStyle style;
    style.font = font;
    style.size = size;
    style.color = {0, 0, 0};
    style.maxWidth = width;
    style.keepLeft = true;
    style.pitch = std::floor(size * 1.15f);
    auto g = autoWrappedText(text, style);
    if (!g) return nullptr;
    parent.insert(g);
    const float pad = linePadding(font, size);
    scaleToBox(g.get(), width + 2 * pad, std::nullopt);
    g->anchorX = g->anchorY = 0;
    g->x = x - pad * g->xScale;
    g->y = y;
    return g;
}

// A section's headline, orange over a faint copy as the hint menu's; gives
// where the rows start.
float sectionHeadline(Group& content, const Rules& rules, const std::string& text, float top) {
    auto g = newGroup(&content);
    g->name = "keysSection";
    shadedText(g.get(), text, 0, 0, rules.headlineFont, kSectionSize,
               {.dx = 2, .dy = 2, .alpha = 0.1f})
        .txt->setFillColor(toColor(kHeadlineOrange));
    g->anchorChildren = true;
    g->anchorX = g->anchorY = 0;
    g->x = kMargin;
    g->y = top;
    return top + kSectionSize + 8;
}

// One row: the key, and beside it what it does; gives the row's bottom.
float keysRow(Group& content, const ScreenFeatures& features, std::string_view row, float width,
              float top) {
    const Rules& rules = features.rules;
    const std::string id(row);
    auto g = newGroup(&content);
    g->name = "keysRow";
    const float keyWidth = (width - 2 * kMargin) * kKeyShare;
    const float textX = kMargin + keyWidth + kColumnGap;
    auto key = columnText(*g, features.lang.get("keys_" + id + "_key"), rules.headlineFont,
                          kKeySize, keyWidth, kMargin, 0);
    if (key) {
        key->name = "key";
        key->alpha = 0.85f;
    }
    // The description's first line sits on the key's line.
    auto text = columnText(*g, features.lang.get("keys_" + id + "_text"), rules.appFont, kTextSize,
                           width - kMargin - textX, textX, 1);
    if (text) {
        text->name = "text";
        text->alpha = 0.7f;
    }
    g->y = top;
    const Bounds b = g->childBounds();
    return top + std::max(b.yMax, kKeySize) + kRowGap;
}

} // namespace

const std::vector<KeysSection>& keysSections() {
    static const std::vector<KeysSection> sections = {
        {"keys_keyboard",
         {"letters", "backspace", "return", "escape", "tab", "arrows", "space", "scroll", "tweet",
          "f1", "fullscreen", "quit"}},
        {"keys_gamepad", {"pad_move", "pad_a", "pad_b", "pad_x", "pad_y", "pad_start", "pad_back"}},
    };
    return sections;
}

std::shared_ptr<ScrollView> createKeysList(Group* parent, const ScreenFeatures& features,
                                           const ScrollViewOptions& window) {
    auto view = newScrollView(parent, window);
    view->name = "keysList";
    Group& content = view->content();
    // A drag anywhere on the list scrolls it, between the rows too.
    auto behind = newRect(&content, window.width / 2, 0, window.width, 1);
    behind->name = "keysPlate";
    behind->alpha = 0;
    behind->isHitTestable = true;

    float y = 4;
    for (const KeysSection& section : keysSections()) {
        if (y > 4) y += kSectionGap;
        y = sectionHeadline(content, features.rules,
                            features.lang.get(std::string(section.headlineKey)), y);
        for (const std::string_view row : section.rows)
            y = keysRow(content, features, row, window.width, y);
    }
    behind->setSize(window.width, y);
    behind->y = y / 2;
    view->setScrollHeight(y);
    return view;
}

} // namespace orv
