// The desktop's composers: mail goes to xdg-email (each field its own
// argument, no shell), Twitter gets an in-app panel, SMS and the store's
// rating pop-up do not exist here.
#include "platform/base/desktop/spawn.h"
#include "platform/social/composers.h"
#include "platform/social/desktop/twitter_panel.h"
#include "platform/stage/display.h"
#include "platform/time/frame_queue.h"

#include <future>

namespace orv {
namespace {

constexpr int kQueryTimeoutMs = 3000;

// True when the query names a handler (a desktop entry) for mail links.
bool namesAHandler(const std::optional<std::string>& answer) {
    return answer && answer->find_first_not_of(" \t\r\n") != std::string::npos;
}

class DesktopComposers final : public Composers {
public:
    DesktopComposers(UrlOpener& links, std::string mailProgram, std::vector<std::string> mailQuery)
        : links_(links), mailProgram_(std::move(mailProgram)),
          mailHandler_(std::async(std::launch::async, [query = std::move(mailQuery)] {
                           return namesAHandler(helperOutput(query, kQueryTimeoutMs));
                       }).share()) {}
    ~DesktopComposers() override {
        if (auto p = panel_.group.lock(); p && !p->isRemoved()) p->removeSelf();
    }

    bool canWorkHere(Composer which) const override {
        switch (which) {
        case Composer::Mail:
            return mailHandler_.get(); // asked once, at the start
        case Composer::Twitter:
            return true;
        case Composer::Sms:
            break;
        }
        return false;
    }

protected:
    bool doMail(const MailMessage& mail, ComposerListener) override {
        std::vector<std::string> argv = {mailProgram_, "--utf8"};
        // Desktop mail programs show an HTML body as its markup.
        const std::string body = mail.isBodyHtml ? htmlToPlainText(mail.body) : mail.body;
        if (!mail.subject.empty()) argv.insert(argv.end(), {"--subject", mail.subject});
        if (!body.empty()) argv.insert(argv.end(), {"--body", body});
        if (!mail.attachment.empty())
            argv.insert(argv.end(), {"--attach", mail.attachment.string()});
        // An address that would read as an option is dropped.
        for (const auto& to : mail.to)
            if (!to.empty() && to.front() != '-') argv.push_back(to);
        // The mail program takes over; there is no "sent" to report, only
        // that it found no mail program to hand the mail to.
        std::weak_ptr<bool> alive = alive_;
        const bool started = spawnHelper(argv, [this, alive](bool succeeded) {
            if (!succeeded && !alive.expired()) reportHandOffFailure(HandOff::Mail);
        });
        if (started) watch_.arm([] { pollHelpers(); });
        return started;
    }

    bool doTwitter(const TweetMessage& tweet, ComposerListener listener) override {
        // One panel at a time: a second request closes the first as cancelled.
        if (panel_.cancel) panel_.cancel();
        panel_ = showTwitterPanel(tweet, std::move(listener), links_);
        return true;
    }

    bool doSms(const SmsMessage&, ComposerListener) override { return false; }
    bool doRatingPopup(const std::string&) override { return false; }

private:
    UrlOpener& links_;
    std::string mailProgram_;
    std::shared_future<bool> mailHandler_;
    TwitterPanel panel_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    FrameHookSlot watch_;
};

} // namespace

std::unique_ptr<Composers> makeDesktopComposers(UrlOpener& links, std::string mailProgram,
                                                std::vector<std::string> mailHandlerQuery) {
    return std::make_unique<DesktopComposers>(links, std::move(mailProgram),
                                              std::move(mailHandlerQuery));
}

} // namespace orv
