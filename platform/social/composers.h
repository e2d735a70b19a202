#pragma once
// The native composers: mail, Twitter and SMS, and the store's rating
// pop-up. Each show* returns whether the composer could be opened; when it
// closes, the listener hears "sent" or "cancelled" (from a later frame).
// Every call writes a trace line of kind "composer" with the service and
// its fields, and every close one with the service and the action.
#include "platform/net/url.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv {

struct MailMessage {
    std::vector<std::string> to; // may hold one empty address: none chosen yet
    std::string subject;
    std::string body;
    bool isBodyHtml = false;
    std::filesystem::path attachment; // empty: none
    std::string attachmentType = "image";
};

struct TweetMessage {
    std::string message;
    std::vector<std::string> urls;
};

struct SmsMessage {
    std::string body;
    std::vector<std::string> to;
};

struct ComposerEvent {
    std::string action; // "sent" or "cancelled"
};
using ComposerListener = std::function<void(const ComposerEvent&)>;

enum class Composer { Mail, Twitter, Sms };

// A mail program that takes over after the hand-off tells through
// onHandOffFailure() when it found nothing to write the mail with.
class Composers : public HandOffFailures {
public:
    bool showMail(const MailMessage& mail, ComposerListener listener = {});
    bool showTwitter(const TweetMessage& tweet, ComposerListener listener = {});
    bool showSms(const SmsMessage& sms, ComposerListener listener = {});
    // The store's rating pop-up for the app with this store id; false when
    // the platform has none (the caller then opens the review page).
    bool showRatingPopup(const std::string& storeId);
    // Whether that composer exists on this machine at all, so the game
    // offers only what can work here.
    [[nodiscard]] virtual bool canWorkHere(Composer which) const = 0;

protected:
    // Implementations call this when a composer closes.
    static ComposerListener closing(const std::string& service, ComposerListener listener);

    virtual bool doMail(const MailMessage& mail, ComposerListener listener) = 0;
    virtual bool doTwitter(const TweetMessage& tweet, ComposerListener listener) = 0;
    virtual bool doSms(const SmsMessage& sms, ComposerListener listener) = 0;
    virtual bool doRatingPopup(const std::string& storeId) = 0;
};

// The desktop: mail through `mailProgram` (xdg-email), with an HTML body
// as plain text; Twitter through an in-app compose panel whose Send opens
// the web tweet intent with `links` (which must outlive the composers); no
// SMS and no store, so those report that they cannot open. Mail can work
// here when `mailHandlerQuery` (run once, in the background, from the
// start) names a program for mail links.
std::unique_ptr<Composers>
makeDesktopComposers(UrlOpener& links, std::string mailProgram = "xdg-email",
                     std::vector<std::string> mailHandlerQuery = {"xdg-mime", "query", "default",
                                                                  "x-scheme-handler/mailto"});

// A mail's HTML body as plain text: a link becomes its address on a line of
// its own, <br> and paragraphs become line breaks, other tags go, entities
// are decoded and runs of white space become one space.
[[nodiscard]] std::string htmlToPlainText(const std::string& html);

// The web tweet intent for a tweet: the text and the first link.
[[nodiscard]] std::string tweetIntentUrl(const TweetMessage& tweet);

} // namespace orv
