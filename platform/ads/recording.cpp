/*
 * Notes each start and counts successful shows for a test to read, with the available flag
 * deciding whether a show succeeds.
 */
#include "platform/ads/recording.h"

namespace orv {

// ---- Adverts ---------------------------------------------------------------

void RecordingAdverts::doStart(const std::string& iosId, const std::string& androidId) {
    starts.emplace_back(iosId, androidId);
}

bool RecordingAdverts::doShowFullScreen() {
    if (!available) return false;
    // The advert isn't used up: available stays set.
    ++fullScreenShown;
    return true;
}

bool RecordingAdverts::doShowPopup() {
    if (!available) return false;
    ++popupsShown;
    return true;
}

} // namespace orv
