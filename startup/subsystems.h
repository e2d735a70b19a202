#pragma once
// Start-up's calls into the game's subsystems, one function per call, so the
// start-up sequence reads as its list of steps (in their own namespace, so
// they never clash with the modules' own names). Each forwards to its module;
// a module that has not been written yet leaves its function empty, marked
// "not yet built", and its work fills it in.
#include "game/screen_features.h"
#include "platform/stage/display.h"
#include "promo/promotions.h"

#include <memory>
#include <optional>
#include <string>

namespace orv {
class AppPush;
class Db;
class PropertyBag;
class Rating;
struct Options;
struct Rules;
} // namespace orv

namespace orv::calls {

// Step 12, in this order.
void initUtf8Functions();
void initSound();
void initInterfaceKit();
void initTimerManager();
void initLanguageButton();
void initWidgetLibrary();
void initEasing();
// Push notifications (never on Android: the caller checks). Start-up owns
// what it returns for the whole run.
[[nodiscard]] std::unique_ptr<AppPush> initPush(const Rules& rules, Options& options, Db& db,
                                                PropertyBag& propertyBag, const Lang& lang,
                                                Rating& rating);
void initContentTools();

// The promotion features: the more-apps screen and carousel, promotion
// pictures and alert promotions (which may ask for the rating).
[[nodiscard]] std::unique_ptr<Promotions>
makePromotions(const Rules& rules, PropertyBag& propertyBag, const Lang& lang, Rating& rating);

// Word content (into `content`) and the level catalogue. Nothing on
// success, else the reason.
[[nodiscard]] std::optional<std::string> callLoadContent(WordContent& content);
[[nodiscard]] BonusLevels callSetupLevels(const Rules& rules, const WordContent& content);

// The shell's parts.
[[nodiscard]] std::shared_ptr<Group> callCreateTopBar(const ScreenFeatures& features);
[[nodiscard]] std::shared_ptr<Group> callCreateMainMenu(const ScreenFeatures& features);

// The sound effect `name` after `delayMs`, unless `propertyBag` has sound off.
void callPlayFX(PropertyBag& propertyBag, const std::string& name, double delayMs);

} // namespace orv::calls
