// Links go to xdg-open as its single argument; nothing is ever parsed by a
// shell, and what is not a plain web or mail link is refused first.
#include "platform/base/desktop/spawn.h"
#include "platform/net/url.h"
#include "platform/time/frame_queue.h"

#include <cctype>
#include <memory>

namespace orv {
namespace {

bool isMailLink(const std::string& url) {
    const std::string scheme = "mailto:";
    if (url.size() < scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

class DesktopUrlOpener final : public UrlOpener {
public:
    explicit DesktopUrlOpener(std::string program) : program_(std::move(program)) {}

protected:
    bool doOpen(const std::string& url) override {
        if (!isOpenableLink(url)) return false;
        const HandOff to = isMailLink(url) ? HandOff::Mail : HandOff::Browser;
        std::weak_ptr<bool> alive = alive_;
        const bool started = spawnHelper({program_, url}, [this, alive, to](bool succeeded) {
            if (!succeeded && !alive.expired()) reportHandOffFailure(to);
        });
        // The program's outcome is heard from the frames that follow; one
        // that cannot even start has found nothing to show the link with.
        if (started)
            watch_.arm([] { pollHelpers(); });
        else
            reportHandOffFailure(to);
        return started;
    }

private:
    std::string program_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    FrameHookSlot watch_;
};

} // namespace

std::unique_ptr<UrlOpener> makeDesktopUrlOpener(std::string program) {
    return std::make_unique<DesktopUrlOpener>(std::move(program));
}

} // namespace orv
