/*
 * Decides which promotion is due and brings its picture on screen. displayPromo fetches the
 * promotion file and onAnswer compares its date with the stored one; a new file goes on to select,
 * a known one to repeatStep. Both share repeat_, which keeps the decoded file and a counter after
 * the answer is gone, and p.png, the one picture file that a download replaces and show reads.
 * Callbacks that run later hold a weak pointer to the life of remote_ and do nothing once it has
 * expired.
 */
#include "promo/promo_pictures.h"

#include "content/lang.h"
#include "platform/analytics/analytics.h"
#include "platform/base/files.h"
#include "platform/time/timer.h"
#include "promo/promo_files.h"

#include <algorithm>

namespace orv {

using promo::json;

namespace {

promo::RemoteFileRules pictureFileRules() {
    promo::RemoteFileRules s;
    s.iosName = "pios.txt";
    s.androidName = "p_android.txt";
    s.bagKey = "laststartpromo";
    // gapCheck compares with a strict less-than, so 1 asks for two whole seconds: after a check at
    // 100, one at 101 is refused and one at 102 passes.
    s.gapSeconds = 1;
    s.group = "promodebug";
    s.refused = "stoppedBecauseLastStartWasToSoon";
    s.answered = "online";
    s.getFailed = "connectionerror";
    return s;
}

constexpr const char* kDateFile = "p.cfg";
constexpr const char* kRepeatCache = "pc.cfg";
// Shared by all promotions, so a repeat that skips the download shows whatever picture arrived
// last.
constexpr const char* kPicture = "p.png";
constexpr long kDefaultCampaignFrequency = 5;

// repeatStep divides by this number, so it must not be zero. No table, or an entry that
// wholeAtLeastOne turns down, gives 5.
long campaignFrequency(const json& file, const std::string& campaign) {
    const json* table = promo::fieldOf(file, "campaignfrequency");
    if (!table) return kDefaultCampaignFrequency;
    return promo::wholeAtLeastOne(promo::numberField(*table, campaign))
        .value_or(kDefaultCampaignFrequency);
}

// Null unless the campaign is an array with at least one item, which lets campaignShow index it
// unchecked. The pointer leads into `file` and lives no longer than it.
const json* campaignArray(const json& file, const std::string& campaign) {
    const json* campaigns = promo::fieldOf(file, "campaigns");
    const json* list = campaigns ? promo::fieldOf(*campaigns, campaign) : nullptr;
    return list && list->is_array() && !list->empty() ? list : nullptr;
}

} // namespace

PromoPictures::PromoPictures(PromoEnv& env) : env_(env), remote_(env, pictureFileRules()) {}

PromoPictures::~PromoPictures() {
    for (const auto& weak : shown_)
        if (auto p = weak.lock()) p->removeSelf();
}

std::filesystem::path PromoPictures::picturePath() const {
    return remote_.local(kPicture);
}

void PromoPictures::displayPromo() {
    remote_.fetchWhenDue([this](const std::string& text) { onAnswer(text); });
}

void PromoPictures::onAnswer(const std::string& text) {
    const std::optional<json> file = promo::decodeObject(text);
    switch (promo::compareDateFile(remote_, kDateFile, file)) {
    case promo::DateStep::Repeat:
        repeatStep();
        break;
    case promo::DateStep::TakeUp:
        // Dereferencing is sound here, as TakeUp is returned only for an answer that decoded.
        select(text, *file);
        break;
    case promo::DateStep::Stop:
        break;
    }
}

// Takes up a file with a new date. A campaign found for this app and language wins over a single
// promotion, and an advert entry leaves before any repeat data is stored.
void PromoPictures::select(const std::string& text, const json& file) {
    const std::string& kid = env_.settings.kelmoraID;
    if (auto campaign = promo::pairLookup(file, "campaignpairs", kid, env_.lang.language)) {
        repeat_ = RepeatData{file, *campaign, campaignFrequency(file, *campaign), 1};
        promo::writeRepeatCache(remote_, kRepeatCache, text);
        trackEvent("campaignsaved", "promoalertdebug");
        if (!campaignArray(file, *campaign)) {
            trackEvent("noarrayforcampaign", "promoalertdebug");
            return;
        }
        // The counter starts at 1, so this call shows a picture only at frequency 1. At 5 it
        // merely counts on, and the first picture comes at the fifth step, when 5 % 5 is 0.
        repeatStep();
        return;
    }
    const auto id = promo::pairLookup(file, "promopairs", kid, env_.lang.language);
    if (!id || *id == "none" || *id == "hide") {
        trackEvent("cancel_currentisHide", "promodebug");
        return;
    }
    const json* entry = promo::promotionEntry(file, *id);
    if (!entry) {
        trackEvent("cancel_noimagespecified", "promodebug");
        return;
    }
    if (promo::isTrueText(*entry, "fullscreenad")) {
        startAdvert(*entry);
        return;
    }
    // Unlike a campaign, a single promotion is shown right away below; the counter governs only
    // its returns. At frequency 3 it comes back at the third repeat step from here.
    if (auto frequency = promo::frequencyOf(*entry)) {
        repeat_ = RepeatData{file, std::nullopt, *frequency, 1};
        promo::writeRepeatCache(remote_, kRepeatCache, text);
        trackEvent("frequencyexists", "promoalertdebug");
    }
    if (promo::isFreeEntry(*entry)) return;
    downloadAndShow(*entry, false);
}

void PromoPictures::startAdvert(const json& entry) {
    env_.adverts.start(promo::textField(entry, "adid_ios").value_or(""),
                       promo::textField(entry, "adid_android").value_or(""));
    trackEvent("fullscreenad", "promodebug");
    std::weak_ptr<int> alive = remote_.life();
    // The advert is started first and shown 800 ms later, by which time this object may be gone.
    performWithDelay(800, [this, alive] {
        if (!alive.expired()) env_.adverts.showFullScreen();
    });
}

// Counts one check that brought nothing new and shows a picture when the count is due. While a
// picture is on screen it returns before counting, so such checks do not bring the next one
// nearer.
void PromoPictures::repeatStep() {
    if (pictureOnScreen()) return;
    const std::string& kid = env_.settings.kelmoraID;
    if (repeat_) {
        if (repeat_->counter % repeat_->frequency == 0) {
            if (repeat_->campaign) {
                campaignShow();
            } else if (auto id = promo::pairLookup(repeat_->file, "promopairs", kid,
                                                   env_.lang.language)) {
                const json* entry = promo::promotionEntry(repeat_->file, *id);
                if (entry && !promo::isFreeEntry(*entry)) show(*entry, "general");
            }
        }
        ++repeat_->counter;
        return;
    }
    // Reached while this run has no repeat data yet: the file saved by an earlier take-up is
    // decoded in its place. What it yields is shown at once, without waiting for the frequency.
    const std::optional<std::string> cached = readFile(remote_.local(kRepeatCache), kCacheFileCap);
    const std::optional<json> file = cached ? promo::decodeObject(*cached) : std::nullopt;
    if (!file) return;
    const auto campaign = promo::pairLookup(*file, "campaignpairs", kid, env_.lang.language);
    const auto id = promo::pairLookup(*file, "promopairs", kid, env_.lang.language);
    const json* entry = id ? promo::promotionEntry(*file, *id) : nullptr;
    const auto frequency = entry ? promo::frequencyOf(*entry) : std::nullopt;
    // A campaign comes back from the cache on its own; a single promotion
    // only when it is one that repeats.
    const bool campaignBack = campaign && campaignArray(*file, *campaign);
    if (!campaignBack && !frequency) return;
    // Without a campaign the frequency is known to be set, and it came from `entry`, so `entry` is
    // not null in the branch below. The 1 is a placeholder that the campaign branch replaces.
    repeat_ = RepeatData{*file, std::nullopt, frequency.value_or(1), 1};
    if (campaignBack) {
        repeat_->campaign = campaign;
        repeat_->frequency = campaignFrequency(*file, *campaign);
        campaignShow();
    } else if (!promo::isFreeEntry(*entry)) {
        show(*entry, promo::textField(*entry, "current").value_or("general"));
    }
    // The showing just made counts as step 1. At frequency 5 the counter goes on from 2, and the
    // next picture is due four steps later.
    ++repeat_->counter;
}

void PromoPictures::campaignShow() {
    if (!repeat_ || !repeat_->campaign) return;
    const json* list = campaignArray(repeat_->file, *repeat_->campaign);
    if (!list) return;
    // The position counts from 1 and survives a change of file, so it can lie past a shorter list:
    // position 4 in a list of 2 starts over at 1.
    if (campaignPosition_ > list->size()) campaignPosition_ = 1;
    const json& id = (*list)[campaignPosition_ - 1];
    const json* entry =
        id.is_string() ? promo::promotionEntry(repeat_->file, id.get<std::string>()) : nullptr;
    if (!entry) {
        trackEvent("cancel_noimagespecified", "promodebug");
        return;
    }
    downloadAndShow(*entry, true);
}

void PromoPictures::downloadAndShow(const json& entry, bool advanceCampaign) {
    const auto address = promo::langField(entry, "image_", env_.lang.language);
    if (!address) return;
    std::weak_ptr<int> alive = remote_.life();
    // The callback takes its own copy of the entry, because the reference leads into a decoded
    // file that may be destroyed or replaced before the download ends.
    promo::downloadPicture(
        env_, *address, kPicture, [this, alive, entry, advanceCampaign](bool ok) {
            if (alive.expired()) return;
            if (!ok) {
                trackEvent("imagedownload_failed", "promodebug");
                return;
            }
            show(entry, promo::textField(entry, "current").value_or("general"));
            // The campaign moves on only after a successful download, so a failed one leaves the
            // same picture for the next due step. With three pictures the position runs 1, 2, 3,
            // 1.
            if (!advanceCampaign || !repeat_ || !repeat_->campaign) return;
            const json* list = campaignArray(repeat_->file, *repeat_->campaign);
            campaignPosition_ =
                (list && campaignPosition_ < list->size()) ? campaignPosition_ + 1 : 1;
        });
}

bool PromoPictures::pictureOnScreen() const {
    return shownPicture() != nullptr;
}

std::shared_ptr<PromoPicture> PromoPictures::shownPicture() const {
    // Newest first, since a later picture is inserted above the earlier ones. A removed picture
    // can still be held elsewhere, so a live pointer alone does not prove it is on screen.
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (auto p = it->lock(); p && !p->isRemoved()) return p;
    return nullptr;
}

} // namespace orv
