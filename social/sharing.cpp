/*
 * Fills share texts with links and hands them to the mail, SMS and Twitter composers or to
 * Facebook, telling the player through the status display and recording events. A named file is
 * checked before anything opens. Composers and Facebook may answer late, so their listeners hold a
 * weak pointer to alive_ and test it before they use `this`. Share icons make the same test and
 * then go through sendEmail or postToFacebook. A service pointer may be null, which counts as a
 * share that cannot open.
 */
#include "social/sharing.h"

#include "content/lang.h"
#include "platform/analytics/analytics.h"
#include "platform/services/services.h"
#include "platform/store/json.h"
#include "social/placeholders.h"
#include "social/share_icon.h"
#include "storage/options.h"
#include "ui/widgets.h"

namespace orv {

namespace {

// An anchor whose target and visible text are both the address.
std::string htmlLink(const std::string& url) {
    // One pass over the characters, so the ampersand of an inserted entity is not escaped again.
    // The quote is escaped because the address also stands inside a quoted attribute. For example,
    // a?x=1&y=2 becomes a?x=1&amp;y=2 in both places.
    std::string escaped;
    for (char c : url) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return "<a href=\"" + escaped + "\">" + escaped + "</a>";
}

// A file to share: present in its directory, or the share stops. No file
// name: nothing to check.
bool attachmentPresent(const std::optional<std::string>& file, Dir dir) {
    return !file || checkIfFileExists(*file, dir);
}

} // namespace

void ToastStatus::showStatus(const std::string& text) {
    message_.show(text);
}

void ToastStatus::showNotice(const std::string& text) {
    message_.show(text, std::nullopt, 0.8f * screenHeight);
}

Sharing::Sharing(Services& services, const Rules& rules, const Lang& texts, StatusDisplay& status)
    : services_(services), options_(rules), lang_(texts), status_(status),
      alive_(std::make_shared<bool>(true)) {
    // Either service may be absent. The destructor takes back the same registrations, so neither
    // service is left with a listener that is gone.
    if (services_.links) services_.links->addHandOffListener(*this);
    if (services_.composers) services_.composers->addHandOffListener(*this);
}

Sharing::~Sharing() {
    if (services_.links) services_.links->removeHandOffListener(*this);
    if (services_.composers) services_.composers->removeHandOffListener(*this);
}

// Each target has its own flag: a second failed link is silent, but the first failed mail after it
// is still reported. The flags last as long as this object.
void Sharing::handOffFailed(HandOff to) {
    const bool mail = to == HandOff::Mail;
    bool& told = told_[mail ? 1 : 0];
    if (told) return;
    told = true;
    trackEvent(mail ? "nomailprogram" : "nobrowser", "share");
    status_.showNotice(lang_.get(mail ? "nomailprogramfound" : "nobrowserfound"));
}

bool Sharing::canSendEmail() const {
    return services_.composers && services_.composers->canWorkHere(Composer::Mail);
}
bool Sharing::canPostToFacebook() const {
    return services_.facebook && services_.facebook->canWorkHere();
}
bool Sharing::canPostToTwitter() const {
    return services_.composers && services_.composers->canWorkHere(Composer::Twitter);
}
bool Sharing::canPostSMS() const {
    return services_.composers && services_.composers->canWorkHere(Composer::Sms);
}

// A text passed in is used even when it is empty; only an absent one gives way to the default. The
// closing X of each name keeps XFBLINKX from matching inside XFBLINKIOSX.
std::string Sharing::replaceMessage(std::optional<std::string> text) const {
    const std::string source = text ? *text : lang_.get("tellafriendmessage");
    return fillPlaceholders(source, {
                                        {"XSMSLINKIOSX", options_.smsAppUrliOS},
                                        {"XSMSLINKANDROIDX", options_.smsAppUrlAndroid},
                                        {"XITUNESLINKX", options_.appUrliOS},
                                        {"XGENERALLINKX", options_.appUrl},
                                        {"XFBLINKX", options_.fbUrl},
                                        {"XFBLINKIOSX", options_.appUrliOS},
                                        {"XFBLINKANDROIDX", options_.appUrlAndroid},
                                        {"XTWITTERINKX", options_.twitterUrl},
                                        {"XTWITTERLINKX", options_.twitterUrl},
                                        {"XTITLEX", lang_.get("title")},
                                    });
}

// sendEmail marks its body as HTML, so these links belong there; a plain composer such as SMS
// needs replaceMessage instead.
std::string Sharing::replaceMessageAHref(std::optional<std::string> text) const {
    const std::string source = text ? *text : lang_.get("tellafriendmessage");
    return fillPlaceholders(source, {
                                        {"XFBLINKX", htmlLink(options_.fbUrl)},
                                        {"XFBLINKIOSX", htmlLink(options_.appUrliOS)},
                                        {"XFBLINKANDROIDX", htmlLink(options_.appUrlAndroid)},
                                        {"XTWITTERINKX", htmlLink(options_.twitterUrl)},
                                        {"XTWITTERLINKX", htmlLink(options_.twitterUrl)},
                                        {"XTITLEX", lang_.get("title")},
                                        {"XITUNESLINKX", htmlLink(options_.appUrliOS)},
                                        {"XGENERALLINKX", htmlLink(options_.appUrl)},
                                    });
}

std::function<void(const ComposerEvent&)> Sharing::unlessCancelled(std::string errorKey,
                                                                   std::function<void()> done) {
    std::weak_ptr<bool> alive = alive_;
    return [this, alive, errorKey = std::move(errorKey),
            done = std::move(done)](const ComposerEvent& e) {
        // Tested first, since `this` may no longer exist when a composer answers; `done` is then
        // dropped as well. After that, any action other than "cancelled" counts as completed.
        if (alive.expired()) return;
        if (e.action == "cancelled")
            status_.showStatus(lang_.get(errorKey));
        else if (done)
            done();
    };
}

std::string Sharing::defaultShareText() const {
    return "Check out this cool app from Kelmora - " + options_.makerWebsite;
}

bool Sharing::sendEmail(std::optional<std::string> body, std::optional<std::string> subject,
                        std::optional<std::string> file, Dir dir) {
    // Stops without a status or an event, so the caller learns of the missing file only from the
    // result.
    if (!attachmentPresent(file, dir)) return false;
    MailMessage mail;
    mail.to = {""};
    mail.subject = subject.value_or("Check it out!");
    mail.body = body.value_or("Check this out!");
    mail.isBodyHtml = true;
    if (file) {
        mail.attachment = pathFor(*file, dir);
        mail.attachmentType = "image";
    }
    const bool opened = services_.composers && services_.composers->showMail(mail);
    if (!opened) {
        status_.showStatus(lang_.get("noemail"));
        trackEvent("noemail", "share");
    } else {
        trackEvent("email", "share");
    }
    return opened;
}

// Goes in two rounds through one listener. The login answers with a "session" event in phase
// "login", which sends the post; the answer to that is a "request" event, which reports success
// and runs `done`. Returning true therefore says only that the login was started. An error event
// shows the error status and does not run `done`.
bool Sharing::postToFacebook(std::optional<std::string> text, std::optional<std::string> file,
                             Dir dir, std::function<void()> done) {
    if (!attachmentPresent(file, dir)) return false;
    // Message and path are worked out now and kept in the listener, because the arguments may be
    // gone when the login answers.
    const std::string message = text ? *text : defaultShareText();
    const std::filesystem::path picture = file ? pathFor(*file, dir) : std::filesystem::path{};

    trackEvent("facebook", "share");
    Facebook* facebook = services_.facebook.get();
    if (!facebook) {
        trackEvent("facebook_error", "share");
        status_.showStatus(lang_.get("statuserror"));
        return false;
    }
    std::weak_ptr<bool> alive = alive_;
    facebook->login(
        options_.fbAppId, {"publish_stream"},
        [this, alive, facebook, message, picture,
         done = std::move(done)](const FacebookEvent& e) mutable {
            if (alive.expired()) return;
            if (e.isError) {
                trackEvent("facebook_error", "share");
                status_.showStatus(lang_.get("statuserror"));
            } else if (e.type == "session") {
                // Other session phases are passed over, so the post is sent only on a login.
                if (e.phase != "login") return;
                trackEvent("facebook_loggedin", "share");
                trackEvent("facebook_loginsuccess", "share");
                status_.showStatus(lang_.get("statusposting"));
                if (picture.empty())
                    facebook->request("me/feed", "POST", {{"message", message}});
                else
                    facebook->request("me/photos", "POST", {{"message", message}}, picture);
            } else if (e.type == "request") {
                trackEvent("facebook_posted", "share");
                status_.showStatus(lang_.get("status_posted"));
                // One post grants once, whatever else the service reports.
                if (auto callback = std::exchange(done, nullptr)) callback();
            }
        });
    return true;
}

bool Sharing::postToTwitter(std::optional<std::string> text, std::optional<std::string> file,
                            Dir dir, std::function<void()> done) {
    if (!attachmentPresent(file, dir)) return false;
    TweetMessage tweet;
    tweet.message = text ? *text : defaultShareText();
    tweet.urls = {options_.twitterUrl};
    // Without a composer service the call on the right is not made, so `done` is dropped without
    // running.
    const bool opened =
        services_.composers &&
        services_.composers->showTwitter(tweet, unlessCancelled("tweeterror", std::move(done)));
    if (!opened) status_.showStatus(lang_.get("notwitterfound"));
    trackEvent("twitter", "share");
    return opened;
}

bool Sharing::postSMS(std::optional<std::string> text, std::function<void()> done) {
    SmsMessage sms;
    sms.body = text ? *text : defaultShareText();
    const bool opened =
        services_.composers &&
        services_.composers->showSms(sms, unlessCancelled("smserror", std::move(done)));
    if (!opened) {
        status_.showStatus(lang_.get("nosmsfound"));
        return false;
    }
    // Reached only when the composer opened, so the event counts openings, not messages sent.
    trackEvent("sms", "share");
    return true;
}

std::shared_ptr<ShareIcon> Sharing::createShareImage(const ShareIconSettings& settings) {
    auto icon = std::make_shared<ShareIcon>();
    icon->name = "shareIcon";
    icon->service = settings.service;
    icon->context = settings.context;
    // The picture is chosen once, from the service named here: changing `service` later changes
    // what a release does but not what is shown. When no image can be made, the icon still exists
    // and keeps its listener.
    icon->img = newImage(icon.get(), "k_shareclass/" + settings.service + ".png", settings.size,
                         settings.size);
    if (icon->img) {
        icon->img->name = "img";
        if (settings.tint) {
            const auto& [r, g, b] = *settings.tint;
            icon->img->setFillColor(Color::rgb255(r, g, b));
        }
    }
    // Android builds keep the icon but neither show nor offer it.
    if (options_.device.isAndroid) icon->alpha = 0;

    // The icon owns its listener, so a strong pointer to itself would keep it alive for good. The
    // listener reads the fields at the moment of release, which is why they can be set after
    // creation.
    std::weak_ptr<ShareIcon> weakIcon = icon;
    std::weak_ptr<bool> alive = alive_;
    icon->setTouchListener([this, weakIcon, alive](const TouchEvent& e) {
        auto self = weakIcon.lock();
        // A touch that arrives once the icon or the Sharing is gone is still taken, but does
        // nothing.
        if (!self || alive.expired()) return true;
        if (!pressGrowPhase(e, *self, 1.1f)) return true;
        trackEvent("share", "share");
        // A custom `func` takes the place of everything below it, `extraFunc` included.
        if (self->func) {
            self->func();
            return true;
        }
        if (self->service == "facebook") {
            trackEvent("facebook", "share");
            trackEvent("facebook_" + self->context, "share");
            postToFacebook(self->message, self->file, self->basedir);
        } else {
            trackEvent("email" + self->context, "share");
            trackEvent("email", "share");
            sendEmail(self->message, self->subject, self->file, self->basedir);
        }
        // The results above are not looked at: this runs even when nothing opened, and for
        // Facebook without waiting for the post.
        if (self->extraFunc) self->extraFunc();
        return true;
    });
    return icon;
}

} // namespace orv
