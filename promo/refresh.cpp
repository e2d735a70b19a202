/*
 * Fetches the small remote files of the promotion features and decides whether an answer is new.
 * RemoteFile limits how often a file is asked for and makes the request; compareDateFile then
 * tells a new file from a known one by a stored date. CachedFeed builds on RemoteFile and keeps
 * the last good file on disk, falling back to it when a check comes too soon, the request fails or
 * the answer is unusable. Its result lands in data_ before the caller's `use` runs, and `use` is
 * not called when there is nothing to show.
 */
#include "promo/refresh.h"

#include "platform/analytics/analytics.h"
#include "platform/base/files.h"
#include "platform/engine/engine.h"
#include "platform/net/http.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace orv {

std::int64_t EngineWallClock::nowSeconds() const {
    return wallClockSeconds();
}

// An empty result means the base was rejected. The closing slash lets fetch append a file name
// directly: a base ending in "/app" becomes one ending in "/app/".
std::string normalisedContentBase(const std::string& base) {
    if (!isHttpUrl(base)) return {};
    if (base.find_first_of(" \t\r\n") != std::string::npos) return {};
    return base.back() == '/' ? base : base + "/";
}

namespace promo {
namespace fs = std::filesystem;

namespace {
// The bag's value as whole seconds; nothing for an empty or foreign value.
std::optional<std::int64_t> secondsFrom(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good value.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // An unmoved `end` means no digits were read. Text after the digits is ignored, so "120x"
    // counts as 120.
    if (errno != 0 || end == text.c_str()) return std::nullopt;
    // A time no clock shows is damage: far beyond it the gap check would overflow.
    constexpr long long kLatest = 100'000'000'000LL; // some 3000 years on
    if (v < 0 || v > kLatest) return std::nullopt;
    return v;
}
} // namespace

RemoteFile::RemoteFile(PromoEnv& env, RemoteFileRules rules)
    : env_(env), rules_(std::move(rules)), base_(normalisedContentBase(env.settings.contentBase)) {}

// Not a plain query: a call that returns true also records the present time, so a second call
// right after it is refused. An unreadable value in the bag leaves the time held in memory in
// force.
bool RemoteFile::gapCheck() {
    const std::int64_t now = env_.clock.nowSeconds();
    if (env_.bag.has(rules_.bagKey)) {
        if (auto stored = secondsFrom(env_.bag.getProperty(rules_.bagKey).str()))
            lastCheck_ = *stored;
    }
    if (lastCheck_ + rules_.gapSeconds < now) {
        trackEvent("rechecking", rules_.group);
        // Stamped before the request is sent, so a request that fails uses up the gap as well.
        // Saving the bag makes the gap hold across a restart.
        lastCheck_ = now;
        env_.bag.setProperty(rules_.bagKey, now);
        env_.bag.SaveToFile();
        return true;
    }
    trackEvent(rules_.refused, rules_.group);
    return false;
}

// Calls `done` with the text, or with nothing when the request failed, and not at all if this
// object is destroyed before the answer comes.
void RemoteFile::fetch(std::function<void(std::optional<std::string>)> done) {
    const std::string name = env_.settings.android ? rules_.androidName : rules_.iosName;
    HttpRequest req;
    req.url = base_ + name;
    // A server that takes the connection and says nothing must not keep the
    // more-apps button and the carousel from their cached files for long.
    req.answerWithinMs = kRemoteFileAnswerMs;
    std::weak_ptr<int> alive = life_;
    const std::size_t limit = env_.http.limits().maxResponseBytes;
    env_.http.request(std::move(req),
                      [this, alive, limit, done = std::move(done)](const HttpResult& r) {
                          // Must come first, since the lines below reach rules_ through `this`.
                          if (alive.expired()) return;
                          // Over the client's limit is a failed request, whoever answered it.
                          if (r.isError || r.response.size() > limit) {
                              if (rules_.getFailed) trackEvent(*rules_.getFailed, rules_.group);
                              done(std::nullopt);
                              return;
                          }
                          trackEvent(rules_.answered, rules_.group);
                          done(r.response);
                      });
}

void RemoteFile::fetchWhenDue(std::function<void(const std::string&)> answered) {
    // The order matters: gapCheck records a time, so it must not run when there is nowhere to
    // fetch from. A refused check or a failed request ends without a call to `answered`.
    if (!configured() || !gapCheck()) return;
    fetch([answered = std::move(answered)](std::optional<std::string> text) {
        if (text) answered(*text);
    });
}

// ---- Date file ---------------------------------------------------------------

DateStep compareDateFile(const RemoteFile& file, const std::string& dateFileName,
                         const std::optional<json>& decoded,
                         const std::function<void()>& beforeOverwrite) {
    // Repeat means nothing new, TakeUp a new date that is already recorded, and Stop that nothing
    // should be shown for this check. An answer that did not decode or has no date counts as
    // Repeat, so earlier promotions go on.
    const std::string& group = file.rules().group;
    if (!decoded) {
        trackEvent("nocorrectnewfile", group);
        return DateStep::Repeat;
    }
    const json* date = fieldOf(*decoded, "date");
    if (!date) {
        trackEvent("nodate", group);
        return DateStep::Repeat;
    }
    // Compared as text: a number never equals what the date file holds.
    const fs::path path = file.local(dateFileName);
    std::error_code ec;
    if (fs::exists(path, ec)) {
        // A date file that exists but cannot be read counts as a changed date and is overwritten.
        const std::optional<std::string> held = readFile(path, kCacheFileCap);
        if (held && date->is_string() && *held == date->get<std::string>()) {
            trackEvent("samedate", group);
            return DateStep::Repeat;
        }
        // Runs while the old date is still on disk, and also when the write after it fails.
        if (beforeOverwrite) beforeOverwrite();
        const std::string text = date->is_string() ? date->get<std::string>() : date->dump();
        if (!writeFileAtomic(path, text)) {
            // Taking the file up without recording it would show it again at
            // every check.
            trackEvent("errorhandlingfile", group);
            return DateStep::Stop;
        }
        return DateStep::TakeUp;
    }
    // The first answered check after installation only notes that it ran.
    if (!writeFileAtomic(path, "first")) trackEvent("errorhandlingfile", group);
    return DateStep::Stop;
}

void writeRepeatCache(const RemoteFile& file, const std::string& name, const std::string& text) {
    // Stores the answer as received, to be decoded again in a later run. A failed write is only
    // tracked, as the repeat data in memory still serves this run.
    if (!writeFileAtomic(file.local(name), text)) trackEvent("errorhandlingfile", "moreappsdebug");
}

// ---- Cached file -------------------------------------------------------------

bool switchedOff(PropertyBag& bag, const std::string& key) {
    // Only a stored false switches off; an absent key or a value that is no flag leaves the
    // feature on.
    return bag.has(key) && bag.getProperty(key).flag() == std::optional<bool>(false);
}

// Keeps the file's order and any duplicates. The ids become file names in the documents directory,
// so the ones that fail the check are dropped here; a null or non-array `order` gives an empty
// list.
std::vector<std::string> safeIds(const json* order) {
    std::vector<std::string> out;
    if (!order || !order->is_array()) return out;
    for (const json& id : *order)
        if (id.is_string() && isSafeFileName(id.get<std::string>()))
            out.push_back(id.get<std::string>());
    return out;
}

void deleteIconsOf(const json& file, const fs::path& documents) {
    std::error_code ec;
    // The error code overload keeps an icon that cannot be removed from throwing and stopping the
    // loop.
    for (const std::string& id : safeIds(fieldOf(file, "order")))
        fs::remove(documents / (id + ".png"), ec);
}

CachedFeed::CachedFeed(PromoEnv& env, RemoteFileRules rules, CachedFeedRules cache)
    : remote_(env, std::move(rules)), cache_(std::move(cache)) {}

void CachedFeed::event(const std::string& name) const {
    trackEvent(name, remote_.rules().group);
}

// A file without an "activated" table is meant for all apps; with one, this app needs its own true
// entry.
bool CachedFeed::activeForThisApp(const json& file) const {
    const json* activated = fieldOf(file, "activated");
    if (!activated) return true;
    return isTrueText(*activated, remote_.env().settings.kelmoraID);
}

// `use` may run before this returns, when the gap is refused and the cache serves, or later from
// the answer. `beforeSave` runs only for a fresh file about to replace the cache.
void CachedFeed::refresh(std::function<void()> use, std::function<void(const json&)> beforeSave) {
    if (!remote_.configured()) return;
    refreshed_ = true;
    if (!remote_.gapCheck()) {
        useCache(use);
        return;
    }
    remote_.fetch([this, use, beforeSave](std::optional<std::string> text) {
        if (!text) {
            useCache(use);
            return;
        }
        onAnswer(*text, use, beforeSave);
    });
}

void CachedFeed::onAnswer(const std::string& text, const std::function<void()>& use,
                          const std::function<void(const json&)>& beforeSave) {
    std::optional<json> fresh = decodeObject(text);
    if (!fresh) event("jsonparserror");
    if (!fresh || !fieldOf(*fresh, "order")) {
        event("error_noCorrectNewFile");
        useCache(use);
        return;
    }
    if (!activeForThisApp(*fresh)) {
        // Deactivation leaves data_ and the cache file as they were and does not call `use`.
        event("error_deActivatedApp");
        return;
    }
    const fs::path cachePath = remote_.local(cache_.cacheName);
    std::error_code ec;
    bool save = true;
    if (fs::exists(cachePath, ec)) {
        const std::optional<std::string> held = readFile(cachePath, kCacheFileCap);
        const std::optional<json> old = held ? decodeObject(*held) : std::nullopt;
        // A damaged cache leaves `save` true, so the fresh file replaces it.
        if (!old) {
            event("noOldbutNewFile");
        } else {
            const json* a = fieldOf(*old, "date");
            const json* b = fieldOf(*fresh, "date");
            // Two files without a date count as the same. The values are compared as JSON, so
            // equal numbers match here, unlike in compareDateFile.
            const bool same = (!a && !b) || (a && b && *a == *b);
            if (!same) {
                event("notSameValueInFiles");
            } else {
                event("sameValues");
                save = false;
                // With the same date the cached content wins, so an edit on the server takes
                // effect only together with a new date.
                fresh = old;
            }
        }
    } else {
        event("noFileGetNewOne");
    }
    if (save) {
        // Happens only for a new file, before `use` looks for icons, so the deleted ones are found
        // absent and downloaded again.
        if (isTrueText(*fresh, "shouldupdateicons")) deleteIconsOf(*fresh, remote_.env().documents);
        if (beforeSave) beforeSave(*fresh);
        // If the file cannot be stored, data_ keeps its former content and `use` is not called.
        if (!writeFileAtomic(cachePath, text)) {
            event("errorhandlingfile");
            return;
        }
    }
    data_ = std::move(fresh);
    if (use) use();
}

void CachedFeed::useCache(const std::function<void()>& use) {
    event("offlinefile");
    const std::optional<std::string> held =
        readFile(remote_.local(cache_.cacheName), kCacheFileCap);
    // Having no cache file leaves data_ untouched, whereas a damaged one clears it below.
    if (!held) return;
    std::optional<json> cached = decodeObject(*held);
    if (!cached || !fieldOf(*cached, "order")) {
        event(cache_.invalidCache);
        data_.reset();
        return;
    }
    // Whether a deactivated app may still use its cached file is up to the feature's rules.
    if (cache_.activatedOffline && !activeForThisApp(*cached)) {
        event("error_deActivatedApp");
        return;
    }
    data_ = std::move(cached);
    if (use) use();
}

} // namespace promo
} // namespace orv
