/*
 * Turns push messages into actions and registers the device for them. Messages come from the
 * launch notification in load or later through pushEvent; both reach triggerPush, which runs act
 * at once or after the player agrees. The suspension flag and the current address live in the
 * shared options, so they outlast a single call. Delayed work is guarded in two ways: timers are
 * cancelled in the destructor, while alert and registration answers test alive_.
 */
#include "push/push.h"

#include "content/lang.h"
#include "platform/analytics/analytics.h"
#include "platform/net/http.h"
#include "platform/net/url.h"
#include "platform/services/services.h"
#include "social/rating.h"
#include "sound/sound.h"
#include "storage/db.h"
#include "storage/options.h"

namespace orv {
namespace {

void track(const std::string& name) {
    trackEvent(name, "push");
}

// A message tapped at a cold launch arrives within this time of the start.
constexpr double launchFlagMs = 10'000;
// Reveals from a message land a little after it, with the coin sound.
constexpr double grantDelayMs = 3000;

} // namespace

PushNotifications::PushNotifications(PushChannel& channel, HttpService& http, Db& store,
                                     PropertyBag& bag, const Lang& lang, PushAlerts& alerts,
                                     UrlOpener& links, Rating& rating, PushTimers& timers,
                                     Options& shared, PushSettings settings)
    : channel_(channel), http_(http), db_(store), propertyBag_(bag), lang_(lang), alerts_(alerts),
      links_(links), rating_(rating), timers_(timers), options_(shared),
      settings_(std::move(settings)) {}

// The timer callbacks use this without testing alive_, so each one still pending must be cancelled
// here.
PushNotifications::~PushNotifications() {
    channel_.setListener(nullptr);
    timers_.cancel(launchFlagTimer_);
    for (TimerHandle h : grants_)
        timers_.cancel(h);
}

void PushNotifications::load() {
    if (const std::optional<PushMessage> launchMessage = channel_.launchNotification()) {
        track("launchArgs");
        options_.pushItWasSuspended = true;
        // Drops a timer left from an earlier load, which would otherwise lower the flag before the
        // new ten seconds are over.
        timers_.cancel(launchFlagTimer_);
        launchFlagTimer_ =
            timers_.after(launchFlagMs, [this] { options_.pushItWasSuspended = false; });
        // The flag is already up here, so triggerPush takes the direct path and shows no alert.
        triggerPush(*launchMessage);
    }
    channel_.setListener(this);
}

void PushNotifications::pushEvent(const PushEvent& event) {
    if (event.type == "remoteRegistration") {
        registerDevice(event.token);
    } else if (event.type == "remote") {
        track("remoteDataReceived");
        triggerPush(event.message);
    }
}

void PushNotifications::registerDevice(const std::string& token) {
    track("remoteRegistration");
    std::weak_ptr<bool> alive = alive_;
    // The token and the device id travel only in the body, which nothing
    // traces or logs.
    (void)http_.request(
        registrationRequest(settings_, token, channel_.deviceId()), [alive](const HttpResult& r) {
            // The answer may come after shutdown; an expired pointer means the object is gone and
            // nothing is tracked.
            if (alive.expired()) return;
            track(registrationSucceeded(r) ? "succesfulRegistration" : "errorRegistration");
        });
}

void PushNotifications::triggerPush(const PushMessage& message) {
    const PushActions actions = pushActionsFrom(message.custom);
    // Every message replaces the stored address; one without clears it.
    options_.theCurrentPushUrl = actions.url;
    if (options_.pushItWasSuspended) {
        act(actions, "regular");
        return;
    }
    playFX(propertyBag_, "pushsound");
    track("showAlert");
    // The callback holds a weak pointer, so an open alert does not keep alive_ going, and a copy
    // of actions, since the message may be gone by the time the player answers.
    std::weak_ptr<bool> alive = alive_;
    alerts_.ask(
        lang_.get("title"), message.alert, {lang_.get("cancel_btn"), lang_.get("ok_btn")},
        AlertRoles{ConfirmButton{2}, DismissButton{1}},
        [this, alive, actions](const AlertEvent& e) {
            if (alive.expired()) return;
            // Button indexes count from 1: 1 is cancel and 2 is ok, matching the order of the
            // texts and the roles above.
            if (e.action == "clicked" && e.index == 2)
                act(actions, "alert");
            else
                track("cancelPressedAlert"); // the first button, or the alert closed without one
        });
}

void PushNotifications::act(const PushActions& actions, const std::string& context) {
    track("pushaction_" + context);
    // actions.url only decides whether a page opens; which one comes from the stored address,
    // which the latest message set.
    if (actions.url) {
        track("url_" + context);
        track("openUrl");
        // A later message may have cleared the address: the default page then.
        (void)links_.open(options_.theCurrentPushUrl.value_or(settings_.pageUrl));
        options_.theCurrentPushUrl.reset();
    }
    if (actions.rate) {
        track("rate_" + context);
        rating_.rateTheApp("push");
    }
    if (actions.coins > 0) {
        track("coins_" + context);
        forgetFiredTimers();
        // Copied because actions is a reference that may be gone when the timer fires. With coins
        // 5, the sound plays and 5 reveals are added three seconds later.
        const int coins = actions.coins;
        grants_.push_back(timers_.after(grantDelayMs, [this, coins] {
            playFX(propertyBag_, "ka_ching");
            db_.changeReveals(coins);
        }));
    }
}

// Keeps grants_ down to the handles still pending, so the list does not grow with every gift in a
// long run.
void PushNotifications::forgetFiredTimers() {
    std::erase_if(grants_, [this](TimerHandle h) { return !timers_.active(h); });
}

} // namespace orv

namespace orv {

// timers_ and alerts_ are declared before push_, so they are built before it and destroyed after
// it; the destructor of push_ still needs timers_ to cancel its delays.
AppPush::AppPush(Services& services, Db& store, PropertyBag& bag, const Lang& lang, Rating& rating,
                 Options& shared, PushSettings settings)
    : push_(*services.push, *services.http, store, bag, lang, alerts_, *services.links, rating,
            timers_, shared, std::move(settings)) {
    push_.load();
}

} // namespace orv
