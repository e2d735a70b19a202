#pragma once
// The menu overlays of the bottom layer: the settings menu and the how-to-play
// menu. Both darken the screen, swallow every touch beneath them and are
// closed from the top bar's close button. At most one menu of any kind is
// open at a time.
#include "game/menu_group.h"
#include "game/screen_features.h"
#include "storage/options.h"

#include <memory>
#include <string>

namespace orv {

// What both menus are made of: the dark plate, the menu plate picture and
// the orange headline. Named "info" in the scene dump. close() removes the
// menu and clears every trace of it being open.
struct MenuOverlay : MenuGroup {
    std::shared_ptr<Rect> plate;
    std::shared_ptr<Image> plateImage;
    std::shared_ptr<Group> headline;
    float maxWidth = 280;
};

// Menu headlines are orange over a faint black copy 4 units lower.
inline constexpr RgbColor kHeadlineOrange{240, 90, 0};

// A menu headline centred at (cx, y), squeezed to at most `maxWidth`.
std::shared_ptr<Group> menuHeadline(const Rules& rules, Group* parent, const std::string& text,
                                    float y, float size, float maxWidth);

// True while the settings or the info menu is open.
[[nodiscard]] bool infoMenuShown(const Layers& layers);
// True while the hint menu, the settings menu or the info menu is open.
[[nodiscard]] bool menuOverlayOpen(const ScreenFeatures& features);

// Builds the shared frame into `menu`: plate, plate picture `plateHeight`
// high and the headline of `headlineKey` centred at `headlineY`, squeezed to
// 80 % of `maxWidth`. Installs close().
void buildMenuFrame(MenuOverlay& menu, const ScreenFeatures& features, float plateHeight,
                    const std::string& headlineKey, float headlineY, float maxWidth);

// Marks the menu open (flags, top bar close button); the bottom layer holds
// it as sg.info until it closes.
void markMenuOpen(const Layers& layers, const std::shared_ptr<MenuOverlay>& menu);

// Closes the settings or info menu in view, if one is.
void closeInfoMenu(const Layers& layers);

class ScrollView;

// The how-to-play menu, with a second page that lists the keys; the button
// at its foot turns from one page to the other.
struct InfoMenu : MenuOverlay {
    std::shared_ptr<Group> text;          // the five tutorial texts, wrapped
    std::shared_ptr<Group> licences;      // who made the pictures, where the licences are
    std::shared_ptr<ScrollView> keysList; // the page of keys, hidden on the how-to page
    std::shared_ptr<Group> pageButton;    // "Keys" on the how-to page, "How to play" on the other
    bool keysShown = false;
};

// Turns the open info menu to its page of keys or back to how to play.
void showInfoPage(InfoMenu& menu, const ScreenFeatures& features, bool keys);
// F1: the page of keys, in the info menu that is open or opens for it; nothing
// while another menu is open.
void showKeysPage(const ScreenFeatures& features);
// Opens the how-to-play menu into sg, which holds it as sg.info; null (and
// nothing happens) while a menu is open.
std::shared_ptr<Group> createInfoMenu(const ScreenFeatures& features);

// The column of the how-to-play text: wider for the languages whose
// sentences run long.
[[nodiscard]] float infoMenuWidth(const std::string& languageCode);

} // namespace orv
