#pragma once
// The flag button that opens the language menu, and the menu of flags.
#include "content/lang.h"
#include "platform/stage/display.h"
#include "storage/property_bag.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv {

struct LanguageButtonOptions {
    float xWidth = 56, yHeight = 56; // the button's flag picture
    float xPos = screenWidth, yPos = 0;
    float objAlpha = 1;
    float ipadScale = 0.5f;     // tablets: sizes times this, fractions dropped
    float refX = 1, refY = 0;   // which point of the picture sits at the position (top right)
    std::function<void()> func; // after a language change
    LanguageListener* listener = nullptr; // told of a change before `func`
    int flagsonrow = 4;
    float flagWidth = 50, flagHeight = 50;
    std::string font;      // the code on a flag without its picture
    bool disabled = false; // presses do nothing
    bool ipad = false;     // sizes times ipadScale
};

// The open menu: the dark plate, the framed block of flags.
struct LanguageMenu : Group {
    std::shared_ptr<Rect> plate;
    std::shared_ptr<Group> block; // flags and their frame, centred on the screen
    std::vector<std::shared_ptr<DisplayObject>> flags; // in language-list order
    std::shared_ptr<DisplayObject> highlight;          // behind the current language's flag
};

struct LanguageButton : Group {
    LanguageButtonOptions settings;
    PropertyBag* propertyBag = nullptr;  // the saved language and the sound switch
    Lang* lang = nullptr;                // the languages and the current one
    std::shared_ptr<DisplayObject> flag; // the current language's flag
    std::weak_ptr<LanguageMenu> menu;    // while open (it lies above every layer)
    float restY = 0;

    void showFlag(); // the flag of the now current language
    void openMenu();
    void closeMenu(); // nothing when closed
    // The change sequence with `code`, as a flag of the menu runs it.
    void choose(const std::string& code);

protected:
    // The menu lies above every layer, outside this button's subtree: it
    // goes when the button goes.
    void onRemoved() override { closeMenu(); }
};

// `lang` and `propertyBag` (start-up's) outlive the button and its menu.
std::shared_ptr<LanguageButton> createLanguageButton(Lang& lang, PropertyBag& propertyBag,
                                                     LanguageButtonOptions settings = {});

} // namespace orv
