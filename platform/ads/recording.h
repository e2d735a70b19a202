#pragma once
// The recording adverts for tests (see services/recording.h).
#include "platform/ads/adverts.h"

#include <string>
#include <utility>
#include <vector>

namespace orv {

class RecordingAdverts final : public Adverts {
public:
    bool available = false; // an advert has been received
    std::vector<std::pair<std::string, std::string>> starts;
    int fullScreenShown = 0, popupsShown = 0;
    bool hasAdvert() const override { return available; }

protected:
    void doStart(const std::string& iosId, const std::string& androidId) override;
    bool doShowFullScreen() override;
    bool doShowPopup() override;
};

} // namespace orv
