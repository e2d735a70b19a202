#pragma once
// Sharing the game: its share texts filled with the app's links and title,
// and handing a text (and a picture) to the mail composer, Facebook, the
// Twitter composer or the SMS composer, with a short status for the player.
// Completion callbacks are where the callers grant what a share earns.
#include "platform/base/files.h"
#include "platform/net/url.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

class Services;
struct Rules;
struct Lang;
struct ShareIcon;
class StatusMessage;
struct ComposerEvent;

// Where the short status texts ("statusposting", "noemail", ...) go.
class StatusDisplay {
public:
    virtual ~StatusDisplay() = default;
    virtual void showStatus(const std::string& text) = 0;
    // A notice beside what a tap did (a hint granted at that moment pops up
    // in the middle of the screen): the toast shows it lower down.
    virtual void showNotice(const std::string& text) { showStatus(text); }
};

// The game's status toast (ui/widgets.h).
class ToastStatus final : public StatusDisplay {
public:
    // `message` outlives this object.
    explicit ToastStatus(StatusMessage& message) : message_(message) {}
    void showStatus(const std::string& text) override;
    void showNotice(const std::string& text) override;

private:
    StatusMessage& message_;
};

// What a share icon shares and does; every field may also be changed on the
// icon after it is made.
struct ShareIconSettings {
    std::string service = "email"; // "email", "facebook"; anything else mails
    float size = 50;
    std::optional<std::array<int, 3>> tint; // 0..255 each
    std::string context = "general";        // the analytics context
};

class Sharing final : private HandOffListener {
public:
    // All four are read when a share happens and must outlive this object.
    Sharing(Services& services, const Rules& options, const Lang& lang, StatusDisplay& status);
    ~Sharing() override;
    Sharing(const Sharing&) = delete;
    Sharing& operator=(const Sharing&) = delete;

    // The text ("tellafriendmessage" when none) with its link placeholders
    // and the title filled in; the inserted values are taken literally.
    [[nodiscard]] std::string replaceMessage(std::optional<std::string> text = {}) const;
    // The same with HTML links for mail bodies; the SMS links stay as they are.
    [[nodiscard]] std::string replaceMessageAHref(std::optional<std::string> text = {}) const;

    // False when a named attachment is missing in `dir` (nothing opens) or
    // no mail composer could be opened.
    bool sendEmail(std::optional<std::string> body = {}, std::optional<std::string> subject = {},
                   std::optional<std::string> file = {}, Dir dir = Dir::Resources);
    // False when a named picture is missing; otherwise the login starts and
    // `done` runs once the post is answered, never after a failed login or post.
    bool postToFacebook(std::optional<std::string> text = {}, std::optional<std::string> file = {},
                        Dir dir = Dir::Resources, std::function<void()> done = {});
    // The file is only checked for existence. False when it is missing or no
    // composer opened; `done` runs unless the player cancels.
    bool postToTwitter(std::optional<std::string> text = {}, std::optional<std::string> file = {},
                       Dir dir = Dir::Resources, std::function<void()> done = {});
    // True as soon as the composer opens; `done` runs unless the player cancels.
    bool postSMS(std::optional<std::string> text = {}, std::function<void()> done = {});

    // Whether each share can work on this machine at all: what cannot is
    // not offered.
    [[nodiscard]] bool canSendEmail() const;
    [[nodiscard]] bool canPostToFacebook() const;
    [[nodiscard]] bool canPostToTwitter() const;
    [[nodiscard]] bool canPostSMS() const;

    // A share icon: on release it mails or posts what its fields say.
    std::shared_ptr<ShareIcon> createShareImage(const ShareIconSettings& settings = {});

private:
    [[nodiscard]] std::string defaultShareText() const;
    // A link, the tweet page or a mail that the desktop's helper could not
    // show: said once a run for the browser and once for the mail program.
    void handOffFailed(HandOff to) override;
    // A composer's listener: the error status when the player cancels, else `done`.
    std::function<void(const ComposerEvent&)> unlessCancelled(std::string errorKey,
                                                              std::function<void()> done);
    Services& services_;
    const Rules& options_;
    const Lang& lang_;
    StatusDisplay& status_;
    // Listeners that outlive this object (a Facebook answer after shutdown)
    // check it is still alive.
    std::shared_ptr<bool> alive_;
    bool told_[2] = {false, false}; // the browser, the mail program
};

} // namespace orv
