#pragma once
// The top bar, above every screen and menu: the logo of the current
// language, the back button (question screens), the info button (main
// menu), the hints icon, and the close button while a menu is open.
#include "game/screen_features.h"
#include "platform/stage/display.h"
#include "setup/layers.h"
#include "ui/place.h"
#include "ui/widgets.h"

#include <functional>
#include <memory>
#include <string>

namespace orv {

struct IconButton : Group {
    std::shared_ptr<Image> img;
    float yy = 0; // resting height
    std::function<void()> action;
};

struct TopBar : Group {
    std::shared_ptr<Image> barImg;
    std::shared_ptr<Rect> blocker; // keeps touches on the bar from the screen beneath
    std::shared_ptr<Image> logo;
    std::shared_ptr<IconButton> backIcon;
    std::shared_ptr<IconButton> shopIcon;
    std::shared_ptr<IconButton> cb; // close
    std::shared_ptr<IconButton> ib; // info
    SlideType currentMode = SlideType::MainMenu;
    bool menuOpen = false;
    // The hint menu; handed on to the main menus it builds.
    const ScreenFeatures* features = nullptr;

    void setMode(SlideType mode);
    void showCloseButton();
    void hideCloseButton();
    void goBack();
    void createLogo();
    // A button of the bar: the picture `file`, `width` x 36, placed `at` on
    // the icons' line; it sinks by 2 while pressed and acts, with the button
    // sound, on release. `tints`: it also turns grey while held.
    std::shared_ptr<IconButton> barButton(const std::string& file, float width, const Place& at,
                                          bool tints, std::function<void()> action);
    // The close button's action: closes whichever menu is open.
    void closeMenus();
};

std::shared_ptr<TopBar> createTopBar(const ScreenFeatures& features);

// The shell's top bar (mg.bar), if there is one.
[[nodiscard]] std::shared_ptr<TopBar> topBar(const Layers& layers);

} // namespace orv
