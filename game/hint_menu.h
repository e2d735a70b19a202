#pragma once
// The hint menu: free hints for social actions (sharing the game, telling a
// friend, liking or following the maker, the newsletter, the maker's other
// apps). Each action pays its hints once per installation; the menu is a
// scrolling overlay in the popup layer pg, closed from the top bar.
#include "game/hint_menu_opener.h"
#include "game/menu_group.h"
#include "setup/layers.h"
#include "setup/rules.h"
#include "social/social.h"
#include "storage/db.h"
#include "storage/property_bag.h"

#include <memory>
#include <string>
#include <vector>

namespace orv {

struct Lang;
class ScrollView;
class HintShop;

// The headline and text keys of an opening reason.
struct BuyMenuTexts {
    const char* headline;
    const char* text;
};
[[nodiscard]] BuyMenuTexts buyMenuTexts(BuyMenuReason reason);

// What an action pays: bombs or reveals (reveals when not configured),
// and how many (10 when not configured).
[[nodiscard]] BonusActionValue bonusActionValue(const Rules& rules, const std::string& action);

// What this machine has for the actions that need more than a link.
struct BonusServicesHere {
    bool facebook = true; // a Facebook login that can work
    bool twitter = true;  // a tweet composer
    bool sms = true;      // a text-message composer
};
[[nodiscard]] BonusServicesHere bonusServicesHere(const Sharing& sharing);
// The configured actions whose rows can pay here, in their order: a row
// whose service this machine lacks is not offered at all.
[[nodiscard]] std::vector<std::string>
offeredBonusActions(const std::vector<std::string>& configured, const BonusServicesHere& here);

// One action's row, tinted with the action's colour.
struct BonusRow : Group {
    std::string action;
    HintKind hint = HintKind::Reveal;
    int amount = 0;
    bool shouldHide = false;  // paid before the row was built: dimmed, no touch at all
    bool canBeClicked = true; // false once paid in a release build
    bool paysOnce = true;     // a release build: once paid, the row stops reacting
    float yy = 0;             // resting height
    std::shared_ptr<Image> plate;
    std::shared_ptr<Image> icon;
    std::shared_ptr<Group> amountTxt; // "+" and the amount
    std::shared_ptr<Image> arrow;
    std::shared_ptr<Text> label;
    std::weak_ptr<ScrollView> scrollView; // takes the touch over on a drag

    // Dimmed; in a release build it also stops reacting.
    void deactivate();
};

struct HintMenu : MenuGroup {
    BuyMenuReason reason = BuyMenuReason::TopBar;
    std::shared_ptr<Rect> blocker; // swallows every touch beneath the menu
    std::shared_ptr<Image> plateImage;
    std::shared_ptr<Image> scrollArrow;
    std::shared_ptr<ScrollView> scrollView;
    std::shared_ptr<Group> headline;
    std::shared_ptr<Group> text;
    std::shared_ptr<Group> bonusSection;
    std::vector<std::shared_ptr<BonusRow>> rows; // in the configured order
};

// The row of `action`; its taps run the action through `shop`.
std::shared_ptr<BonusRow> createBonusButton(const std::string& action, HintShop& shop);

// Opens the hint menu and runs the bonus actions. Start-up owns the one of
// the run and hands it to every screen that opens the menu.
class HintShop final : public HintMenuOpener {
public:
    // `rules`, `lang`, `layers`, `settings`, `store` and `social` outlive this object.
    HintShop(const Rules& rules, const Lang& lang, const Layers& layers, PropertyBag& settings,
             Db& store, SocialFeatures social)
        : rules_(rules), lang_(lang), layers_(layers), propertyBag_(settings), db_(store),
          social_(social) {}
    [[nodiscard]] const Rules& rules() const { return rules_; }
    [[nodiscard]] const Lang& lang() const { return lang_; }
    [[nodiscard]] PropertyBag& propertyBag() const { return propertyBag_; }
    [[nodiscard]] Db& db() const { return db_; }

    // Nothing while any menu is open.
    void showBuyMenu(BuyMenuReason reason) override;
    void closeBuyMenu() override;
    [[nodiscard]] bool buyMenuShown() const override;
    // Runs the action; its hints are paid when the action says so (at once,
    // or when the share is done). `row` may be null.
    void getBonusHints(const std::string& action, const std::shared_ptr<BonusRow>& row,
                       int amount = 1, HintKind hint = HintKind::Reveal);

private:
    const Rules& rules_;
    const Lang& lang_;
    const Layers& layers_;
    PropertyBag& propertyBag_;
    Db& db_;
    SocialFeatures social_;
    std::weak_ptr<HintMenu> menu_; // the open hint menu, in pg
};

// Sets the action's flag and, one second later, credits the hints with the
// popup and has the hint buttons on screen redraw their counts. The credit
// timer is an engine timer: a new screen does not cancel it. `layers`,
// `settings` and `store` are start-up's, for the whole run.
void grantBonusHints(const Layers& layers, PropertyBag& settings, Db& store,
                     const std::string& action, const std::shared_ptr<BonusRow>& row, int amount,
                     HintKind hint);

} // namespace orv
