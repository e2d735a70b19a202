#include "social/sharing.h"

#include "social/share_icon.h"
#include "ui/widgets.h"

namespace orv {

void ToastStatus::showStatus(const std::string& text) {
    orv::showStatus(text);
}

Sharing::Sharing(Services& services, const Options& options, const Lang& lang,
                 StatusDisplay& status)
    : services_(services), options_(options), lang_(lang), status_(status),
      alive_(std::make_shared<bool>(true)) {}

Sharing::~Sharing() = default;

std::string Sharing::replaceMessage(std::optional<std::string> text) const {
    return text.value_or("");
}
std::string Sharing::replaceMessageAHref(std::optional<std::string> text) const {
    return text.value_or("");
}
bool Sharing::sendEmail(std::optional<std::string>, std::optional<std::string>,
                        std::optional<std::string>, Dir) {
    return false;
}
bool Sharing::postToFacebook(std::optional<std::string>, std::optional<std::string>, Dir,
                             std::function<void()>) {
    return false;
}
bool Sharing::postToTwitter(std::optional<std::string>, std::optional<std::string>, Dir,
                            std::function<void()>) {
    return false;
}
bool Sharing::postSMS(std::optional<std::string>, std::function<void()>) {
    return false;
}
std::shared_ptr<ShareIcon> Sharing::createShareImage(const ShareIconSettings&) {
    return std::make_shared<ShareIcon>();
}
std::string Sharing::defaultShareText() const {
    return {};
}

} // namespace orv
