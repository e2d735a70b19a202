#pragma once
// The recording composers and Facebook for tests (see services/recording.h):
// every call recorded, each outcome scripted, delivered from a later frame.
#include "platform/social/composers.h"
#include "platform/social/facebook.h"
#include "platform/time/frame_queue.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct ComposerScript {
    bool present = true;                         // false: the machine has none (not offered)
    bool available = true;                       // false: "cannot open"
    bool programFails = false;                   // opens, then tells that the program found none
    std::optional<std::string> outcome = "sent"; // "sent", "cancelled", or none: stays open
};

class RecordingComposers final : public Composers {
public:
    ComposerScript mail, twitter, sms;
    bool ratingAvailable = false;

    std::vector<MailMessage> mails;
    std::vector<TweetMessage> tweets;
    std::vector<SmsMessage> smses;
    std::vector<std::string> ratings;

    // Closes the open composer of a service ("mail", "twitter", "sms") with
    // an action, for outcomes left open by the script. False if none is open.
    bool finish(const std::string& service, const std::string& action);

    bool canWorkHere(Composer which) const override;

protected:
    bool doMail(const MailMessage& m, ComposerListener l) override;
    bool doTwitter(const TweetMessage& t, ComposerListener l) override;
    bool doSms(const SmsMessage& s, ComposerListener l) override;
    bool doRatingPopup(const std::string& storeId) override;

private:
    bool open(const ComposerScript& script, const std::string& service, ComposerListener l);
    std::map<std::string, ComposerListener> open_;
    FrameQueue later_;
};

class RecordingFacebook final : public Facebook {
public:
    bool present = true; // false: a machine where no login can work
    bool loginFails = false;
    bool requestFails = false;
    std::string response = R"({"id":"1234567890"})";

    struct Login {
        std::string appId;
        std::vector<std::string> permissions;
    };
    struct Request {
        std::string path, method;
        std::map<std::string, std::string> params;
        std::filesystem::path picture;
    };
    std::vector<Login> logins;
    std::vector<Request> requests;

    bool canWorkHere() const override { return present; }

protected:
    void doLogin(const std::string& appId, const std::vector<std::string>& permissions) override;
    void doRequest(const std::string& path, const std::string& method,
                   const std::map<std::string, std::string>& params,
                   const std::filesystem::path& picture) override;

private:
    FrameQueue later_;
};

} // namespace orv
