#include "game/desktop_keys.h"

#include "content/lang.h"
#include "game/category.h"
#include "game/info_menu.h"
#include "game/letter_stand_ins.h"
#include "game/main_menu.h"
#include "game/question_screen.h"
#include "game/settings_menu.h"
#include "game/top_bar.h"
#include "platform/base/utf8.h"
#include "platform/stage/alert.h"
#include "platform/stage/focus.h"
#include "platform/stage/scroll_view.h"
#include "setup/layers.h"
#include "sound/sound.h"
#include "storage/options.h"
#include "ui/key_actions.h"

namespace orv {

namespace {

bool alive(const std::shared_ptr<Group>& g) {
    return g && !g->isRemoved();
}

std::optional<ScrollKey> scrollKeyNamed(const std::string& key) {
    if (key == "PageUp") return ScrollKey::PageUp;
    if (key == "PageDown") return ScrollKey::PageDown;
    if (key == "Home") return ScrollKey::Home;
    if (key == "End") return ScrollKey::End;
    return std::nullopt;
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

namespace {

std::optional<FocusMove> focusMoveFor(const std::string& key) {
    if (key == "Tab") return FocusMove::Next;
    if (key == "Shift+Tab") return FocusMove::Previous;
    if (key == "Up") return FocusMove::Up;
    if (key == "Down") return FocusMove::Down;
    if (key == "Left") return FocusMove::Left;
    if (key == "Right") return FocusMove::Right;
    return std::nullopt;
}

} // namespace

std::shared_ptr<MainMenu> DesktopKeys::shownMainMenu() const {
    if (currentSlideType(screens_.layers) != SlideType::MainMenu || menuOpen() || alertOpen())
        return nullptr;
    auto mg = screens_.layers.mg;
    auto menu = mg ? std::dynamic_pointer_cast<MainMenu>(mg->main) : nullptr;
    return menu && !menu->isRemoved() ? menu : nullptr;
}

// X and Y: the reveal and the bomb, as a tap on their buttons would use them.
void DesktopKeys::useHint(HintKind kind) const {
    auto q = playableQuestion();
    if (!q || !q->hg || alertOpen()) return;
    auto it = q->hg->hintButtons.find(kind);
    if (it != q->hg->hintButtons.end() && it->second) pressControl(*it->second);
}

// Start: Play on the main menu; elsewhere back towards it (a menu closes first).
void DesktopKeys::padStart() const {
    if (alertOpen()) return;
    if (shownMainMenu())
        offerKeyAction(stage(), KeyAction::Default);
    else
        goBack();
}

// Back: the settings, from the main menu's button or over the question.
void DesktopKeys::padBack() const {
    if (alertOpen() || menuOpen()) return;
    if (auto menu = shownMainMenu()) {
        for (const auto& b : menu->btns)
            if (b && b->type == "settings") pressControl(*b);
        return;
    }
    if (!playableQuestion()) return;
    playButtonSound(screens_.propertyBag);
    createSettingsMenu(screens_, false);
}

void DesktopKeys::keyPressed(const std::string& key) {
    noteKeyInput(); // a menu opened by it takes the focus
    // The focus goes wherever taps could: into an open alert too.
    if (const auto move = focusMoveFor(key)) {
        moveFocus(*move);
        return;
    }
    if (key == "Space") {
        pressFocused();
        return;
    }
    // A presses what has the focus, Return what the player moved it to;
    // otherwise both keep Return's old meaning (the obvious next step).
    if (key == "PadA" && pressFocused()) return;
    if (key == "Return" && focusChosen() && pressFocused()) return;
    if (key == "PadX" || key == "PadY") {
        useHint(key == "PadX" ? HintKind::Reveal : HintKind::Bomb);
        return;
    }
    if (key == "PadStart") return padStart();
    if (key == "PadBack") return padBack();
    // The topmost thing answers first: an open system alert before anything
    // beneath it, which it hides from taps and keys alike.
    if (key == "Return" || key == "PadA") {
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
    if (const auto scroll = scrollKeyNamed(key)) {
        scrollByKey(*scroll); // the list in view, whatever holds it
    } else if (key == "F1") {
        showKeysPage(screens_);
    } else if (key == "Backspace") {
        takeBack();
    } else if (utf8Length(key) == 1 && key != " ") {
        typeLetter(key);
    }
}

} // namespace orv
