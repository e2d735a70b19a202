#include "game/desktop_keys.h"

#include "content/lang.h"
#include "game/category.h"
#include "game/info_menu.h"
#include "game/letter_stand_ins.h"
#include "game/question_parts.h"
#include "game/top_bar.h"
#include "platform/base/utf8.h"
#include "platform/stage/alert.h"
#include "setup/layers.h"
#include "sound/sound.h"
#include "storage/options.h"
#include "ui/key_actions.h"

namespace orv {

namespace {

bool alive(const std::shared_ptr<Group>& g) {
    return g && !g->isRemoved();
}

} // namespace

bool DesktopKeys::menuOpen() const {
    return menuOverlayOpen(screens_);
}

// The question screen that taps would reach now: in view, no menu, no
// enlarged photo, no tutorial or win panel over it.
std::shared_ptr<QuestionGroup> DesktopKeys::playableQuestion() const {
    if (currentSlideType(screens_.layers) != SlideType::Quiz || menuOpen()) return nullptr;
    auto cat = currentCategoryScreen(screens_.layers);
    if (!cat) return nullptr;
    auto q = std::dynamic_pointer_cast<QuestionGroup>(cat->q);
    if (!q || q->isRemoved() || q->photoShown() || alive(q->tut) || alive(q->winGroup))
        return nullptr;
    return q;
}

// The letter typed when a free tile carries it; otherwise a letter it
// stands in for on a keyboard without that letter (e for É, a for Å).
void DesktopKeys::typeLetter(const std::string& key) const {
    auto q = playableQuestion();
    if (!q || !q->kb) return;
    auto press = [&](const std::string& letter) {
        const std::string wanted = utf8Upper(letter);
        for (const auto& tile : q->kb->tiles)
            if (tile->onKeyboard() && utf8Upper(tile->value) == wanted) {
                pressKeyTile(*q, *tile);
                return true;
            }
        return false;
    };
    if (press(key)) return;
    for (const auto& letter : lettersTypedAs(screens_.lang.language, key))
        if (press(letter)) return;
}

void DesktopKeys::takeBack() const {
    auto q = playableQuestion();
    if (!q || !q->wc) return;
    for (auto it = q->wc->slots.rbegin(); it != q->wc->slots.rend(); ++it) {
        auto tile = (*it)->childTile;
        if (tile && !tile->isFixed) {
            pressAnswerTile(*q, *tile);
            return;
        }
    }
}

// Escape when nothing shown had anything to close: the close button while
// a menu is open, else the back button; like a tap, only on a button that
// is shown, and with its sound.
void DesktopKeys::goBack() const {
    auto bar = topBar(screens_.layers);
    if (!bar) return;
    auto button = menuOpen() ? bar->cb : bar->backIcon;
    if (!button || button->alpha <= 0 || !button->action) return;
    playButtonSound(screens_.propertyBag);
    auto act = button->action;
    act();
}

void DesktopKeys::keyPressed(const std::string& key) {
    // The topmost thing answers first: an open system alert before anything
    // beneath it, which it hides from taps and keys alike.
    if (key == "Return") {
        if (alertOpen())
            pressAlertDefault();
        else
            offerKeyAction(stage(), KeyAction::Default);
        return;
    }
    if (key == "Escape") {
        if (alertOpen())
            pressAlertCancel();
        else if (!offerKeyAction(stage(), KeyAction::Cancel))
            goBack();
        return;
    }
    if (alertOpen()) return;
    if (key == "Backspace") {
        takeBack();
    } else if (utf8Length(key) == 1 && key != " ") {
        typeLetter(key);
    }
}

} // namespace orv
