#include "platform/social/composers.h"

#include "platform/base/trace.h"
#include "platform/net/url.h"

#include <nlohmann/json.hpp>

namespace orv {

namespace {
void traceOpen(const std::string& service, nlohmann::json fields, bool opened) {
    fields["service"] = service;
    fields["opened"] = opened;
    trace().record("composer", std::move(fields));
}
} // namespace

ComposerListener Composers::closing(const std::string& service, ComposerListener listener) {
    return [service, listener = std::move(listener)](const ComposerEvent& e) {
        trace().record("composer", {{"service", service}, {"action", e.action}});
        if (listener) listener(e);
    };
}

bool Composers::showMail(const MailMessage& mail, ComposerListener listener) {
    const bool opened = doMail(mail, closing("mail", std::move(listener)));
    traceOpen("mail",
              {{"to", mail.to},
               {"subject", mail.subject},
               {"body", mail.body},
               {"isBodyHtml", mail.isBodyHtml},
               {"attachment", mail.attachment.string()}},
              opened);
    return opened;
}

bool Composers::showTwitter(const TweetMessage& tweet, ComposerListener listener) {
    const bool opened = doTwitter(tweet, closing("twitter", std::move(listener)));
    traceOpen("twitter", {{"message", tweet.message}, {"urls", tweet.urls}}, opened);
    return opened;
}

bool Composers::showSms(const SmsMessage& sms, ComposerListener listener) {
    const bool opened = doSms(sms, closing("sms", std::move(listener)));
    traceOpen("sms", {{"body", sms.body}, {"to", sms.to}}, opened);
    return opened;
}

bool Composers::showRatingPopup(const std::string& storeId) {
    const bool opened = doRatingPopup(storeId);
    traceOpen("rating", {{"storeId", storeId}}, opened);
    return opened;
}

std::string tweetIntentUrl(const TweetMessage& tweet) {
    std::string url = "https://twitter.com/intent/tweet?text=" + urlEncode(tweet.message);
    if (!tweet.urls.empty() && !tweet.urls.front().empty()) url += "&url=" + urlEncode(tweet.urls.front());
    return url;
}

} // namespace orv
