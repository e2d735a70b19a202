#pragma once
// What the hint buttons, the top bar's hints icon and the main menu's hints
// button are handed to open the hint menu with (and the top bar and the keys
// to close it).
namespace orv {

// Why the hint menu opens; it picks the headline and the text.
enum class BuyMenuReason {
    BombHint,       // the bomb button with no bombs left
    RevealHint,     // the reveal button with no reveals left
    TopBar,         // the hints icon of the top bar
    MainMenuButton, // the hints button of the main menu
};

class HintMenuOpener {
public:
    virtual ~HintMenuOpener() = default;
    // Opens the hint menu; does nothing while any menu is open.
    virtual void showBuyMenu(BuyMenuReason reason) = 0;
    // Closes the hint menu, if it is open.
    virtual void closeBuyMenu() = 0;
    [[nodiscard]] virtual bool buyMenuShown() const = 0;

protected:
    HintMenuOpener() = default;
    HintMenuOpener(const HintMenuOpener&) = default;
    HintMenuOpener& operator=(const HintMenuOpener&) = default;
};

} // namespace orv
