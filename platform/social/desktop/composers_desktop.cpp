// The desktop's composers: mail goes to xdg-email (each field its own
// argument, no shell), Twitter gets an in-app panel, SMS and the store's
// rating pop-up do not exist here.
#include "platform/base/desktop/spawn.h"
#include "platform/social/composers.h"
#include "platform/social/desktop/twitter_panel.h"
#include "platform/stage/display.h"

namespace orv {
namespace {

class DesktopComposers final : public Composers {
public:
    DesktopComposers(UrlOpener& links, std::string mailProgram)
        : links_(links), mailProgram_(std::move(mailProgram)) {}
    ~DesktopComposers() override {
        if (auto p = panel_.group.lock(); p && !p->isRemoved()) p->removeSelf();
    }

protected:
    bool doMail(const MailMessage& mail, ComposerListener) override {
        std::vector<std::string> argv = {mailProgram_, "--utf8"};
        if (!mail.subject.empty()) argv.insert(argv.end(), {"--subject", mail.subject});
        if (!mail.body.empty()) argv.insert(argv.end(), {"--body", mail.body});
        if (!mail.attachment.empty()) argv.insert(argv.end(), {"--attach", mail.attachment.string()});
        // An address that would read as an option is dropped.
        for (const auto& to : mail.to)
            if (!to.empty() && to.front() != '-') argv.push_back(to);
        // The mail program takes over; there is no "sent" to report.
        return spawnHelper(argv);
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
    TwitterPanel panel_;
};

} // namespace

std::unique_ptr<Composers> makeDesktopComposers(UrlOpener& links, std::string mailProgram) {
    return std::make_unique<DesktopComposers>(links, std::move(mailProgram));
}

} // namespace orv
