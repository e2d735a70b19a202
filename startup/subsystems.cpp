#include "startup/subsystems.h"

#include "content/content.h"
#include "content/content_tools.h"
#include "content/lang.h"
#include "game/category.h"
#include "game/main_menu.h"
#include "game/top_bar.h"
#include "platform/base/files.h"
#include "platform/services/services.h"
#include "platform/system/launch.h"
#include "push/push.h"
#include "sound/sound.h"
#include "storage/db.h"
#include "storage/options.h"
#include "storage/property_bag.h"

namespace orv::calls {

// The UTF-8 functions, the timer manager, the widget library and the easing
// functions are parts of the platform layer and ready as soon as it is
// linked: nothing to start.
void initUtf8Functions() {}
void initTimerManager() {}
void initWidgetLibrary() {}
void initEasing() {}

// The sound switch is read from the settings bag at every effect.
void initSound() {}
// Not yet built: the interface kit's start.
void initInterfaceKit() {}
// The language button has nothing to prepare before its first screen.
void initLanguageButton() {}
// Not yet built: promotion pictures.
void initPromoPictures() {}
// Not yet built: alert promotions.
void initAlertPromotions() {}

std::unique_ptr<AppPush> initPush(const Rules& rules, Options& options, Db& db,
                                  PropertyBag& propertyBag, const Lang& lang, Rating& rating) {
    PushSettings settings;
    settings.apiHost = launchOptions().pushBase.value_or(rules.pushApiHost);
    settings.appId = rules.pushAppId;
    settings.pageUrl = rules.pushUrl;
    // What the system reports; the game's own language when it reports none.
    settings.language = systemLanguage(launchOptions().systemLanguage).value_or(lang.language);
    // The message the app was launched with, as start-up kept it.
    services().push->setLaunchNotification(launchOptions().notification);
    return std::make_unique<AppPush>(services(), db, propertyBag, lang, rating, options,
                                     std::move(settings));
}
void initContentTools() {
    loadContentTools();
}

// Pictures and the more-apps screen lie above every layer, on the stage itself.
std::unique_ptr<Promotions> makePromotions(const Rules& rules, PropertyBag& propertyBag,
                                           const Lang& lang, Rating& rating) {
    Services& s = services();
    return std::make_unique<Promotions>(*s.http, *s.links, *s.adverts, propertyBag, lang,
                                        directories().documents, stage(), promoSettings(rules),
                                        rating);
}

std::optional<std::string> callLoadContent(WordContent& content) {
    return loadContent(content);
}

BonusLevels callSetupLevels(const Rules& rules, const WordContent& content) {
    return setupLevels(rules, content);
}

std::shared_ptr<Group> callCreateTopBar(const ScreenFeatures& features) {
    return createTopBar(features);
}
std::shared_ptr<Group> callCreateMainMenu(const ScreenFeatures& features) {
    return createMainMenu(features);
}

void callPlayFX(PropertyBag& propertyBag, const std::string& name, double delayMs) {
    FxOptions fx;
    fx.delayMs = delayMs;
    playFX(propertyBag, name, fx);
}

} // namespace orv::calls
