// The bonus actions of the hint menu and the paying of their hints.
#include "content/lang.h"
#include "game/hint_menu.h"
#include "game/hints.h"
#include "platform/analytics/analytics.h"
#include "platform/services/services.h"
#include "platform/time/timer.h"
#include "social/rating.h"
#include "social/sharing.h"
#include "sound/sound.h"
#include "storage/db.h"
#include "storage/options.h"

namespace orv {

namespace {

constexpr double kCreditDelayMs = 1000;

// Actions that pay at the tap and then open one of the maker's links.
struct LinkAction {
    const char* action;
    std::string Rules::*link;
};
constexpr LinkAction kLinkActions[] = {
    {"fblike", &Rules::fbLikeLink},
    {"twitterfollow", &Rules::twitterFollowLink},
    {"newsletter", &Rules::newsLetterLink},
    {"moreapps", &Rules::moreAppsLink},
};

const LinkAction* linkAction(const std::string& action) {
    for (const auto& a : kLinkActions)
        if (action == a.action) return &a;
    return nullptr;
}

void creditHints(const Layers& layers, PropertyBag& settings, Db& store, int amount,
                 HintKind hint) {
    playFX(settings, "ka_ching");
    // The store shows the popup and updates the cached counts.
    if (hint == HintKind::Bomb)
        store.changeBombs(amount);
    else
        store.changeReveals(amount);
    refreshHintButton(layers, hint);
}

} // namespace

void grantBonusHints(const Layers& layers, PropertyBag& settings, Db& store,
                     const std::string& action, const std::shared_ptr<BonusRow>& row, int amount,
                     HintKind hint) {
    trackEvent("unlocked_" + action, "bonushints");
    store.unlock("bonus_" + action);
    // Not the timer manager's: the credit comes also when a new screen has
    // been built in the meantime.
    performWithDelay(kCreditDelayMs,
                     [layers = &layers, settings = &settings, store = &store, amount, hint] {
                         creditHints(*layers, *settings, *store, amount, hint);
                     });
    if (row && !row->isRemoved()) row->deactivate();
}

void HintShop::getBonusHints(const std::string& action, const std::shared_ptr<BonusRow>& row,
                             int amount, HintKind hint) {
    const Lang& lang = lang_;
    std::weak_ptr<BonusRow> weakRow = row;
    // Shares pay when they are done; the row may be gone by then. A second
    // share started before the first was answered pays nothing more: each
    // action pays once (test builds let it pay again, for trying it out).
    const auto grantLater = [layers = &layers_, settings = &propertyBag_, store = &db_, action,
                             weakRow, amount, hint, once = rules_.releaseBuild] {
        if (once && store->isUnlocked("bonus_" + action)) return;
        grantBonusHints(*layers, *settings, *store, action, weakRow.lock(), amount, hint);
    };
    Sharing& sharing = social_.sharing;
    if (action == "facebook") {
        sharing.postToFacebook(sharing.replaceMessage(lang.get("share_facebook")), std::nullopt,
                               Dir::Resources, grantLater);
    } else if (action == "twitter") {
        sharing.postToTwitter(sharing.replaceMessage(lang.get("share_twitter")), std::nullopt,
                              Dir::Resources, grantLater);
    } else if (action == "sms") {
        // Paid as soon as the composer opens, whatever the player does there.
        if (sharing.postSMS(sharing.replaceMessage(lang.get("share_sms_twolinks"))))
            grantBonusHints(layers_, propertyBag_, db_, action, row, amount, hint);
    } else if (const LinkAction* link = linkAction(action)) {
        grantBonusHints(layers_, propertyBag_, db_, action, row, amount, hint);
        openURL(rules_.*(link->link));
    } else if (action == "instagramfollow") {
        grantBonusHints(layers_, propertyBag_, db_, action, row, amount, hint);
        // The Instagram app when it is there, its web page otherwise.
        if (!openURL("instagram://user?username=" + rules_.instagramUsername))
            openURL(rules_.instagramFollowLink);
    } else if (action == "rate") {
        grantBonusHints(layers_, propertyBag_, db_, action, row, amount, hint);
        social_.rating.rateTheApp("hintmenu");
    }
    trackEvent(action, "bonushints");
}

} // namespace orv
