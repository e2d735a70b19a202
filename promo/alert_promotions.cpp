/*
 * Fetches the alert file when it is due, picks the entry for the app's ID and language, and shows
 * it as a two-button alert. A date comparison decides whether an answer is taken up as new,
 * counted as a repeat, or ignored. Taking up keeps the file and its frequency in memory and its
 * text in a cache file; the repeat step counts in memory and falls back on the cache when memory
 * is empty. Both paths end in the same alert and button handler.
 */
#include "promo/alert_promotions.h"

#include "content/lang.h"
#include "platform/analytics/analytics.h"
#include "platform/base/files.h"
#include "platform/stage/alert.h"
#include "social/rating.h"

namespace orv {

using promo::json;

namespace {

promo::RemoteFileRules alertFileRules() {
    promo::RemoteFileRules s;
    s.iosName = "pa_ios.txt";
    s.androidName = "pa_android.txt";
    s.bagKey = "palert_lastStartalertpromo";
    s.gapSeconds = 10;
    s.group = "promoalertdebug";
    s.refused = "stoppedBecausepalert_lastStartWasToSoon";
    s.answered = "online";
    s.getFailed = "connectionerror";
    return s;
}

constexpr const char* kDateFile = "pa.cfg";
constexpr const char* kRepeatCache = "pac.cfg";

} // namespace

AlertPromotions::AlertPromotions(PromoEnv& env, Rating& rating)
    : env_(env), rating_(rating), remote_(env, alertFileRules()) {}

void AlertPromotions::showPromoAlert() {
    remote_.fetchWhenDue([this](const std::string& text) { onAnswer(text); });
}

void AlertPromotions::onAnswer(const std::string& text) {
    const std::optional<json> file = promo::decodeObject(text);
    // A new file starts its own counting.
    switch (promo::compareDateFile(remote_, kDateFile, file, [this] { repeat_.reset(); })) {
    case promo::DateStep::Repeat:
        repeatStep();
        break;
    case promo::DateStep::TakeUp:
        select(text, *file);
        break;
    case promo::DateStep::Stop:
        break;
    }
}

void AlertPromotions::select(const std::string& text, const json& file) {
    const auto id =
        promo::pairLookup(file, "promopairs", env_.settings.kelmoraID, env_.lang.language);
    if (!id || *id == "none" || *id == "hide") {
        trackEvent("cancel_currentisHide", "promoalertdebug");
        return;
    }
    const json* entry = promo::promotionEntry(file, *id);
    if (!entry) {
        trackEvent("cancel_noimagespecified", "promoalertdebug");
        return;
    }
    // Stored before the free-entry check, so counting starts even when nothing is shown now. The
    // counter starts at the frequency: with 3, the next repeat finds 3 % 3 == 0 and shows, 4 and 5
    // stay quiet, 6 shows again.
    if (auto frequency = promo::frequencyOf(*entry)) {
        repeat_ = RepeatData{file, *frequency, *frequency};
        promo::writeRepeatCache(remote_, kRepeatCache, text);
        trackEvent("frequencyexists", "promoalertdebug");
    }
    if (promo::isFreeEntry(*entry)) return;
    showAlertFor(*entry);
}

void AlertPromotions::repeatStep() {
    const std::string& kid = env_.settings.kelmoraID;
    if (repeat_) {
        if (repeat_->counter % repeat_->frequency == 0) {
            if (auto id = promo::pairLookup(repeat_->file, "promopairs", kid, env_.lang.language)) {
                const json* entry = promo::promotionEntry(repeat_->file, *id);
                if (entry && !promo::isFreeEntry(*entry)) showAlertFor(*entry);
            }
        }
        // Advances even when no alert was shown; otherwise the count would stick where it is.
        ++repeat_->counter;
        return;
    }
    // With nothing in memory, as after a restart, the cached text is decoded and looked up afresh.
    // This repeat is due at once and leaves the count at frequency + 1, so with frequency 3 two
    // quiet repeats follow.
    const std::optional<std::string> cached = readFile(remote_.local(kRepeatCache), kCacheFileCap);
    const std::optional<json> file = cached ? promo::decodeObject(*cached) : std::nullopt;
    if (!file) return;
    const auto id = promo::pairLookup(*file, "promopairs", kid, env_.lang.language);
    const json* entry = id ? promo::promotionEntry(*file, *id) : nullptr;
    const auto frequency = entry ? promo::frequencyOf(*entry) : std::nullopt;
    if (!frequency) return;
    repeat_ = RepeatData{*file, *frequency, *frequency};
    if (!promo::isFreeEntry(*entry)) showAlertFor(*entry);
    ++repeat_->counter;
}

void AlertPromotions::showAlertFor(const json& entry) {
    const std::string& langCode = env_.lang.language;
    const std::string title =
        promo::langField(entry, "headline_", langCode).value_or("Check it out!");
    const std::string message = promo::langField(entry, "textcontent_", langCode)
                                    .value_or("Check out more cool apps by Kelmora!");
    const std::string action = promo::langField(entry, "button1_", langCode).value_or("OK");
    const std::string dismiss = promo::langField(entry, "button2_", langCode).value_or("Cancel");
    const std::string link =
        promo::promoLink(entry, env_.settings.android, langCode).value_or(env_.settings.alertLink);

    // Tracked before the link is examined, so a pop-up shown in the alert's place counts too. If
    // showPopup returns false, the alert itself is shown.
    trackEvent("show", "alertpromo");
    if (link == kAdvertLink && env_.adverts.showPopup()) return;
    std::weak_ptr<int> alive = remote_.life();
    // Button numbers start at 1 and follow the list: 1 dismisses, 2 acts. The roles and onButton
    // depend on that order. The life token is checked before `this` is used, since the alert may
    // outlast this object.
    showAlert(title, message, {dismiss, action}, AlertRoles{ConfirmButton{2}, DismissButton{1}},
              [this, alive, link](const AlertEvent& e) {
                  if (alive.expired() || e.action != "clicked") return;
                  onButton(e.index, link);
              });
}

void AlertPromotions::onButton(int index, const std::string& link) {
    if (index == 1) {
        trackEvent("closed", "alertpromo");
    } else if (index == 2) {
        // "none" and "rate" are reserved words in the link field; other text is opened as a link.
        if (link == "none") {
            trackEvent("noaction", "alertpromo");
        } else if (link == "rate") {
            rating_.rateTheApp("alertpromo");
            trackEvent("rate", "alertpromo");
        } else {
            env_.links.open(link);
            trackEvent("link", "alertpromo");
        }
    }
}

} // namespace orv
