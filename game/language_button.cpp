/*
 * Shows the current language's flag as a button and, when tapped, opens a menu of flags laid out
 * in centred rows over a dark plate. The menu hangs on the stage, which keeps it alive; the button
 * holds it by a weak pointer only, and that pointer also tells whether it is open. A tap on a flag
 * goes to choose, which hands the closing, the caller's callback and the redraw to changeLanguage
 * as steps. A language change can remove the button while a menu handler still runs, so those
 * handlers lock weak pointers first.
 */
#include "game/language_button.h"

#include "content/lang.h"
#include "platform/stage/transition.h"
#include "sound/sound.h"
#include "storage/options.h"
#include "ui/place.h"
#include "ui/widgets.h"

#include <cmath>

namespace orv {
namespace {

constexpr float kGap = 6; // between flags and between rows

// The flag picture of a language; without the picture a grey tile with the
// code stands in, so the button and the menu still work.
std::shared_ptr<DisplayObject> flagPicture(Group* parent, const std::string& code, float w, float h,
                                           const std::string& font) {
    if (auto img = newImage(parent, "k_language/" + code + ".png", w, h)) return img;
    auto holder = newGroup(parent);
    auto tile = newRect(holder.get(), 0, 0, w, h);
    tile->setFillColor(Color::rgb255(200, 200, 200));
    newText(holder.get(), code, 0, 0, font, h * 0.4f)->setFillColor(Color::rgb255(0, 0, 0));
    // Callers place either kind of picture by an anchor point, so the group's anchor has to apply
    // to its children as well.
    holder->anchorChildren = true;
    return holder;
}

} // namespace

std::shared_ptr<LanguageButton> createLanguageButton(Lang& lang, PropertyBag& propertyBag,
                                                     LanguageButtonOptions s) {
    // Scaled once, in the by-value copy, before it is stored: showFlag and openMenu then use the
    // stored sizes as they are. With the defaults 56 becomes 28 and 50 becomes 25; kGap is not
    // scaled.
    if (s.ipad) {
        s.xWidth = std::floor(s.xWidth * s.ipadScale);
        s.yHeight = std::floor(s.yHeight * s.ipadScale);
        s.flagWidth = std::floor(s.flagWidth * s.ipadScale);
        s.flagHeight = std::floor(s.flagHeight * s.ipadScale);
    }
    auto button = std::make_shared<LanguageButton>();
    button->name = "languageButton";
    button->settings = s;
    button->propertyBag = &propertyBag;
    button->lang = &lang;
    button->alpha = s.objAlpha;
    button->isVisible = lang.getList().size() > 1;
    // Reads settings and lang, so both must be set by now.
    button->showFlag();

    // A raw pointer, since a shared one kept in the button's own listener would hold the button
    // alive for good.
    LanguageButton* self = button.get();
    button->setTouchListener([self](const TouchEvent& e) {
        if (self->settings.disabled) return true;
        if (pressPhase(e, *self, self->restY, 2)) {
            playFX(*self->propertyBag, "buttonpress");
            self->openMenu();
        }
        return true;
    });
    return button;
}

void LanguageButton::showFlag() {
    // Runs again after each language change; without the removal the flags would pile up. On the
    // first call there is none yet.
    if (flag) flag->removeSelf();
    flag = flagPicture(this, lang->language, settings.xWidth, settings.yHeight, settings.font);
    // With the default reference point (1, 0) the picture's top right corner sits at xPos, 2 units
    // above yPos.
    applyPlace(*flag, {.x = settings.xPos,
                       .y = settings.yPos - 2,
                       .anchor = Point{settings.refX, settings.refY}});
}

void LanguageButton::openMenu() {
    if (menu.lock()) return;
    const auto& codes = lang->getList();
    const int n = static_cast<int>(codes.size());
    // At least one flag per row, or the division below would be by zero. The row count is rounded
    // up: 7 languages at 4 per row give (7 + 3) / 4 = 2 rows.
    const int perRow = std::max(1, settings.flagsonrow);
    const int rows = (n + perRow - 1) / perRow;
    const int cols = std::min(n, perRow);
    const float fw = settings.flagWidth, fh = settings.flagHeight;
    // Gaps lie only between flags: 4 columns of 50 make 4 * 50 + 3 * 6 = 218.
    const float blockW = static_cast<float>(cols) * fw + static_cast<float>(cols - 1) * kGap;
    const float blockH = static_cast<float>(rows) * fh + static_cast<float>(rows - 1) * kGap;

    auto m = place(stage(), std::make_shared<LanguageMenu>(), {.name = "languageMenu"});
    std::weak_ptr<LanguageButton> weakSelf =
        std::static_pointer_cast<LanguageButton>(shared_from_this());

    // A tap beside the flags closes the menu.
    m->plate = place(*m, createTouchCancelPlate(),
                     {.alpha = 0.6f, .onTouch = [weakSelf](const TouchEvent& e) {
                          // Only the release closes the menu, but every phase returns true.
                          if (e.phase == TouchPhase::Ended)
                              if (auto b = weakSelf.lock()) b->closeMenu();
                          return true;
                      }});
    m->plate->setFillColor(Color{0, 0, 0, 1});

    // The block's origin is its top left corner, so the flag positions below count from 0.
    m->block = placeGroup(*m, {.x = cx - blockW / 2, .y = cy - blockH / 2});
    // Opaque, so the settings menu's switch and texts do not show through
    // between the flags.
    auto frame = place(*m->block, createInfoPlate(blockW, blockH),
                       {.x = blockW / 2, .y = blockH / 2, .alpha = 1});
    frame->setFillColor(Color::rgb255(30, 30, 30));

    for (int i = 0; i < n; ++i) {
        const int row = i / perRow, col = i % perRow;
        // The last row may be shorter and is centred by itself. With 7 flags of 50, four to a row,
        // it holds 3 and is 162 wide, so its first flag is centred at (218 - 162) / 2 + 25 = 53.
        const int inRow = row == rows - 1 ? n - row * perRow : perRow;
        const float rowW = static_cast<float>(inRow) * fw + static_cast<float>(inRow - 1) * kGap;
        const float fx = (blockW - rowW) / 2 + static_cast<float>(col) * (fw + kGap) + fw / 2;
        const float fy = static_cast<float>(row) * (fh + kGap) + fh / 2;
        const std::string code = codes[static_cast<size_t>(i)];

        std::shared_ptr<DisplayObject> highlight;
        // Created before the flag so that it lies behind it. Without the picture it stays null,
        // and the handler's weak pointer then locks to nothing.
        if (code == lang->language) {
            highlight =
                placeImage(*m->block, "k_language/highlight.png", fw, fh, {.x = fx, .y = fy});
            if (highlight) m->highlight = highlight;
        }
        auto f = flagPicture(m->block.get(), code, fw, fh, settings.font);
        std::weak_ptr<DisplayObject> weakFlag = f, weakHighlight = highlight;
        applyPlace(*f, {.name = code,
                        .x = fx,
                        .y = fy,
                        .anchor = kCentre,
                        .onTouch = [weakSelf, weakFlag, weakHighlight, code,
                                    bag = propertyBag](const TouchEvent& e) {
                            auto pressed = weakFlag.lock();
                            if (!pressed) return true;
                            const bool chosen = pressGrowPhase(e, *pressed, 1.1f);
                            // The highlight follows the flag's scale, so the two grow and shrink
                            // together.
                            if (auto h = weakHighlight.lock())
                                h->xScale = h->yScale = pressed->xScale;
                            if (chosen) {
                                playFX(*bag, "buttonpress");
                                // `pressed` keeps the flag object alive here even if the choice
                                // takes the menu down.
                                if (auto b = weakSelf.lock()) b->choose(code);
                            }
                            return true;
                        }});
        m->flags.push_back(f);
    }
    animateAlpha(m, 200);
    menu = m;
}

void LanguageButton::closeMenu() {
    // The reset matters even after the removal: openMenu asks only whether the pointer still
    // locks, and another owner could keep the removed menu alive for a while.
    if (auto m = menu.lock()) m->removeSelf();
    menu.reset();
}

void LanguageButton::choose(const std::string& code) {
    // `func` may rebuild the screen that holds this button: keep it alive
    // to the end of the sequence, and redraw its flag only if it still lives.
    auto keep = std::static_pointer_cast<LanguageButton>(shared_from_this());
    // The steps capture `this` bare, which holds as long as they run before this function returns
    // and `keep` lets go.
    LanguageChangeSteps steps;
    steps.closeMenu = [this] { closeMenu(); };
    steps.func = settings.func;
    steps.showFlag = [this] {
        if (!isRemoved()) showFlag();
    };
    changeLanguage(*lang, code, *propertyBag, settings.listener, steps);
}

} // namespace orv
