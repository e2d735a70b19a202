#pragma once
// The platform services the game talks to, in one registry. The app builds
// the desktop ones and installs them; tests install the recording ones, which
// record every call and let a test script each outcome (see recording.h).
#include "platform/ads/adverts.h"
#include "platform/analytics/analytics.h"
#include "platform/net/http.h"
#include "platform/net/url.h"
#include "platform/push/push.h"
#include "platform/social/composers.h"
#include "platform/social/facebook.h"
#include "platform/store/kvstore.h"
#include "platform/system/system_language.h"

#include <memory>

namespace orv {

struct Recorders;

class Services {
public:
    Services();
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Declared in dependency order (Facebook uses the HTTP service), so they
    // are torn down in the reverse.
    std::unique_ptr<HttpService> http;
    std::unique_ptr<UrlOpener> links;
    std::unique_ptr<Composers> composers;
    std::unique_ptr<Facebook> facebook;
    std::unique_ptr<PushChannel> push;
    std::unique_ptr<Adverts> adverts;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<SystemPreferences> preferences;

    // The key-value store: "orvinda.db" in the documents directory, opened on
    // first use (in memory when no documents directory is set). `notice`,
    // given on first use, hears when progress stops being kept.
    KeyValueStore& keyValueStore(StoreNotice* notice = nullptr);
    // Drops the store (a game that opened it with its notice has ended); the
    // next keyValueStore() opens it afresh.
    void closeKeyValueStore() { store_.reset(); }

    // The recording services' scripting handles; null for the desktop ones.
    [[nodiscard]] Recorders* recorders() const { return recorders_.get(); }

private:
    friend void useRecordingServices();
    std::unique_ptr<Recorders> recorders_;
    std::unique_ptr<KeyValueStore> store_;
};

// The services of the engine in use. Until one of the use* calls, the recording ones.
// One engine's services (the engine owns them).
struct ServiceSlot {
    std::unique_ptr<Services> services;
};

Services& services();

// Makes `services` the current ones and their analytics service the one
// trackEvent() uses. Call shutdownServices() before building them, so the
// pending work of the old ones is dropped first.
void installServices(std::unique_ptr<Services> services);
// Replaces every service with the recording ones, in the same way.
void useRecordingServices();
// Drops every service (at shutdown).
void shutdownServices();
// Hands the current engine's services over (it is left with none), so the
// next engine can be given the same ones.
[[nodiscard]] std::unique_ptr<Services> takeServices();

// Opens a link with the current services' link opener.
bool openURL(const std::string& url);

// What the system reports: `override` (--system-language) exactly as given
// when there is one, else the current services' preference.
[[nodiscard]] std::optional<std::string> systemLanguage(const std::optional<std::string>& override);

} // namespace orv
