/*
 * Wraps each advert request in a public method that calls the platform's hook and traces it, so an
 * implementation supplies only the hooks. The desktop implementation ignores the ids and refuses
 * both kinds of show.
 */
#include "platform/ads/adverts.h"

#include "platform/base/trace.h"

namespace orv {

void Adverts::start(const std::string& iosId, const std::string& androidId) {
    trace().record("advert", {{"action", "start"}, {"iosId", iosId}, {"androidId", androidId}});
    doStart(iosId, androidId);
}

bool Adverts::showFullScreen() {
    const bool shown = doShowFullScreen();
    // Traced after the hook because the line carries its result; a refused request is recorded
    // too.
    trace().record("advert", {{"action", "fullScreen"}, {"shown", shown}});
    return shown;
}

bool Adverts::showPopup() {
    const bool shown = doShowPopup();
    trace().record("advert", {{"action", "popup"}, {"shown", shown}});
    return shown;
}

namespace {
class NoAdverts final : public Adverts {
public:
    bool hasAdvert() const override { return false; }

protected:
    void doStart(const std::string&, const std::string&) override {}
    bool doShowFullScreen() override { return false; }
    bool doShowPopup() override { return false; }
};
} // namespace

std::unique_ptr<Adverts> makeDesktopAdverts() {
    return std::make_unique<NoAdverts>();
}

} // namespace orv
