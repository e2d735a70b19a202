/*
 * Holds one set of platform services in a slot and swaps it as a whole. services() fills an empty
 * slot with the recording set. The analytics sink keeps a raw pointer into the set, so installing
 * a set points the sink at it, and destroying or handing over a set detaches it.
 */
#include "platform/services/services.h"

#include "platform/base/current.h"
#include "platform/base/files.h"
#include "platform/services/recording.h"

namespace orv {
namespace {
std::unique_ptr<Services>& current() {
    return Current<ServiceSlot>::require().services;
}

// The engine in use stops sending events to `services`' analytics (they are
// going, or going to another engine).
void releaseAnalyticsOf(const Services& services) {
    auto* sink = Current<AnalyticsState>::get();
    // Cleared only when the sink still points here: installServices() sets the new service before
    // the old set dies, and that must survive.
    if (sink && sink->service == services.analytics.get()) sink->service = nullptr;
}
} // namespace

Services::Services() = default;

Services::~Services() {
    // The members still exist while this body runs, so the analytics pointer can be compared.
    releaseAnalyticsOf(*this);
}

KeyValueStore& Services::keyValueStore(StoreNotice* notice) {
    // While the store is open, a later `notice` has no effect.
    if (!store_) {
        const auto& docs = directories().documents;
        store_ = docs.empty() ? makeMemoryStore()
                              : makeSqliteStore((docs / "orvinda.db").string(), notice);
    }
    return *store_;
}

Services& services() {
    if (!current()) useRecordingServices();
    return *current();
}

void installServices(std::unique_ptr<Services> services) {
    setAnalyticsService(services ? services->analytics.get() : nullptr);
    current() = std::move(services);
}

void useRecordingServices() {
    current().reset();
    auto s = std::make_unique<Services>();
    auto rec = std::make_unique<Recorders>();
    auto http = std::make_unique<RecordingHttp>();
    auto links = std::make_unique<RecordingUrlOpener>();
    auto composers = std::make_unique<RecordingComposers>();
    auto facebook = std::make_unique<RecordingFacebook>();
    auto push = std::make_unique<PushChannel>(std::nullopt, "recording-device");
    auto adverts = std::make_unique<RecordingAdverts>();
    auto analytics = std::make_unique<RecordingAnalytics>();
    auto preferences = std::make_unique<RecordingPreferences>();
    *rec = {http.get(), links.get(),   composers.get(), facebook.get(),
            push.get(), adverts.get(), analytics.get(), preferences.get()};
    // Moving the owners leaves the objects in place, so the raw handles in `rec` stay valid.
    s->http = std::move(http);
    s->links = std::move(links);
    s->composers = std::move(composers);
    s->facebook = std::move(facebook);
    s->push = std::move(push);
    s->adverts = std::move(adverts);
    s->analytics = std::move(analytics);
    s->preferences = std::move(preferences);
    s->recorders_ = std::move(rec);
    setAnalyticsService(s->analytics.get());
    current() = std::move(s);
}

void shutdownServices() {
    current().reset();
}

std::unique_ptr<Services> takeServices() {
    // The set lives on elsewhere, so its destructor will not detach the sink now.
    if (current()) releaseAnalyticsOf(*current());
    return std::move(current());
}

bool openURL(const std::string& url) {
    return services().links->open(url);
}

std::optional<std::string> systemLanguage(const std::optional<std::string>& override) {
    // An empty override still counts as given.
    if (override) return override;
    return services().preferences->language();
}

} // namespace orv
