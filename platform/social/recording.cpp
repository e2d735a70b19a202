/*
 * Records calls in public vectors and plays back scripted outcomes. The composer methods for mail,
 * tweets and SMS store the message first, then let open() refuse it, post the scripted outcome to
 * the frame queue, or hold the listener until finish() is called. The Facebook half posts its
 * events to a queue of its own.
 */
#include "platform/social/recording.h"

namespace orv {

// ---- Composers -------------------------------------------------------------

bool RecordingComposers::open(const ComposerScript& script, const std::string& service,
                              ComposerListener l) {
    if (!script.available) return false;
    if (!script.outcome) {
        // One listener is held per service: opening the same service again replaces the earlier
        // one, which is then never called.
        open_[service] = std::move(l);
        return true;
    }
    // The action is copied now, so editing the script afterwards does not change an outcome
    // already queued.
    later_.post([l = std::move(l), action = *script.outcome] {
        if (l) l({action});
    });
    return true;
}

bool RecordingComposers::finish(const std::string& service, const std::string& action) {
    auto it = open_.find(service);
    if (it == open_.end()) return false;
    // Taken out and erased before the call, so a listener that opens the same service again keeps
    // its new entry.
    ComposerListener l = std::move(it->second);
    open_.erase(it);
    if (l) l({action});
    return true;
}

bool RecordingComposers::doMail(const MailMessage& m, ComposerListener l) {
    mails.push_back(m);
    const bool opened = open(mail, "mail", std::move(l));
    // Queued after any scripted outcome, and only when the composer opened.
    if (opened && mail.programFails) later_.post([this] { reportHandOffFailure(HandOff::Mail); });
    return opened;
}

bool RecordingComposers::canWorkHere(Composer which) const {
    switch (which) {
    case Composer::Mail:
        return mail.present;
    case Composer::Twitter:
        return twitter.present;
    case Composer::Sms:
        break;
    }
    return sms.present;
}

bool RecordingComposers::doTwitter(const TweetMessage& t, ComposerListener l) {
    tweets.push_back(t);
    return open(twitter, "twitter", std::move(l));
}

bool RecordingComposers::doSms(const SmsMessage& s, ComposerListener l) {
    smses.push_back(s);
    return open(sms, "sms", std::move(l));
}

bool RecordingComposers::doRatingPopup(const std::string& storeId) {
    ratings.push_back(storeId);
    return ratingAvailable;
}

// ---- Facebook --------------------------------------------------------------

void RecordingFacebook::doLogin(const std::string& appId,
                                const std::vector<std::string>& permissions) {
    logins.push_back({appId, permissions});
    // Read at call time, so a test can flip the flag for the next login without altering this one.
    const bool fails = loginFails;
    later_.post([this, fails] { emit({"session", "login", fails, ""}); });
}

void RecordingFacebook::doRequest(const std::string& path, const std::string& method,
                                  const std::map<std::string, std::string>& params,
                                  const std::filesystem::path& picture) {
    requests.push_back({path, method, params, picture});
    const bool fails = requestFails;
    const std::string answer = fails ? R"({"error":{"message":"scripted failure"}})" : response;
    later_.post([this, fails, answer] { emit({"request", "", fails, answer}); });
}

} // namespace orv
