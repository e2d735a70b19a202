#pragma once
// The refresh every promotion feature runs on its remote file: the gap
// check against the last check's time, the GET, and the two ways a new file
// is compared with what the device holds (a date file, or a cached copy of
// the whole file). No step ever shows anything; failures end the refresh
// quietly, at most with an analytics event.
#include "promo/promo_env.h"
#include "promo/remote_json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orv::promo {

// What sets one feature's remote file apart: its names, the gap between
// checks and the analytics events of each step.
struct RemoteFileRules {
    std::string iosName, androidName;
    std::string bagKey;                   // settings-bag key of the last check's time
    int gapSeconds = 0;                   // a check needs more than this since the last
    std::string group;                    // analytics group of the refresh events
    std::string refused;                  // event of a refused gap check
    std::string answered;                 // event of an answered GET
    std::optional<std::string> getFailed; // event of a failed GET, where there is one
};

// A remote file's server must start answering within this (real time,
// connecting included); otherwise the request failed and the features go on
// with what they have cached.
inline constexpr long kRemoteFileAnswerMs = 5000;

// One feature's remote file: gap check, GET and its local files.
class RemoteFile {
public:
    RemoteFile(PromoEnv& env, RemoteFileRules rules);

    // False without a content server: the refresh ends before its first step.
    [[nodiscard]] bool configured() const { return !base_.empty(); }
    // The gap check, with its events; a pass stores now as the last check.
    bool gapCheck();
    // GETs the file; `done` gets the text, or nothing when the request
    // failed. It never runs once this object is gone.
    void fetch(std::function<void(std::optional<std::string>)> done);
    // The refresh of a feature without a cache: with a server and a passed gap
    // check, GETs the file and hands `answered` its text (nothing on failure).
    void fetchWhenDue(std::function<void(const std::string&)> answered);

    [[nodiscard]] std::filesystem::path local(const std::string& name) const {
        return env_.documents / name;
    }
    [[nodiscard]] const RemoteFileRules& rules() const { return rules_; }
    [[nodiscard]] PromoEnv& env() const { return env_; }
    // A guard for callbacks that may outlive the feature.
    [[nodiscard]] std::weak_ptr<int> life() const { return life_; }

private:
    PromoEnv& env_;
    RemoteFileRules rules_;
    std::string base_;
    std::int64_t lastCheck_ = 0;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// ---- Date-file comparison (promotion pictures and alert promotions) --------

enum class DateStep {
    TakeUp, // a new file: select from it
    Repeat, // no new file: run the repeat step
    Stop,   // nothing more this check
};

// Compares the decoded file's `date` with the date file. `beforeOverwrite`
// runs when the dates differ, just before the date file gets the new date.
// The date file is always replaced whole, never left partial.
DateStep compareDateFile(const RemoteFile& file, const std::string& dateFileName,
                         const std::optional<json>& decoded,
                         const std::function<void()>& beforeOverwrite = {});

// Writes a repeat cache; "errorhandlingfile" (group "moreappsdebug") when it
// cannot, and the old content stays.
void writeRepeatCache(const RemoteFile& file, const std::string& name, const std::string& text);

// ---- Cached-file comparison (more-apps and carousel) -------------------------

struct CachedFeedRules {
    std::string cacheName;         // "m.cfg", "mc.cfg"
    std::string invalidCache;      // event of a cached file that is not valid
    bool activatedOffline = false; // the cached file must pass `activated` too
};

class CachedFeed {
public:
    CachedFeed(PromoEnv& env, RemoteFileRules rules, CachedFeedRules cache);

    // One refresh. `use` runs with the data whenever it yields some;
    // `beforeSave` runs with a new file just before it replaces the cache.
    void refresh(std::function<void()> use, std::function<void(const json&)> beforeSave = {});

    // The decoded file in use, if any.
    [[nodiscard]] const std::optional<json>& data() const { return data_; }
    // The `activated` test: a file without the object is active.
    [[nodiscard]] bool activeForThisApp(const json& file) const;
    [[nodiscard]] RemoteFile& remote() { return remote_; }
    [[nodiscard]] bool hasRefreshed() const { return refreshed_; }

private:
    void onAnswer(const std::string& text, const std::function<void()>& use,
                  const std::function<void(const json&)>& beforeSave);
    void useCache(const std::function<void()>& use);
    void event(const std::string& name) const;

    RemoteFile remote_;
    CachedFeedRules cache_;
    std::optional<json> data_;
    bool refreshed_ = false;
};

// The bag's read-only switches ("moreapps", "morecarousel"): the value false
// turns a feature's refresh off. Reading never writes the bag.
[[nodiscard]] bool switchedOff(PropertyBag& bag, const std::string& key);

// Deletes the icon file of every safe id in the file's `order`.
void deleteIconsOf(const json& file, const std::filesystem::path& documents);

// The ids of an order list that may become file names, in order.
[[nodiscard]] std::vector<std::string> safeIds(const json* order);

} // namespace orv::promo
