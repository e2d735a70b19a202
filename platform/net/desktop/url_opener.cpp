// Links go to xdg-open as its single argument; nothing is ever parsed by a
// shell, and what is not a plain web or mail link is refused first.
#include "platform/base/desktop/spawn.h"
#include "platform/net/url.h"

namespace orv {
namespace {

class DesktopUrlOpener final : public UrlOpener {
public:
    explicit DesktopUrlOpener(std::string program) : program_(std::move(program)) {}

protected:
    bool doOpen(const std::string& url) override {
        if (!isOpenableLink(url)) return false;
        return spawnHelper({program_, url});
    }

private:
    std::string program_;
};

} // namespace

std::unique_ptr<UrlOpener> makeDesktopUrlOpener(std::string program) {
    return std::make_unique<DesktopUrlOpener>(std::move(program));
}

} // namespace orv
