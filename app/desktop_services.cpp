/*
 * Builds the full set of desktop services in one call and installs it in a single step, after the
 * previous set has been shut down.
 */
#include "app/desktop_services.h"

#include "platform/ads/adverts.h"
#include "platform/analytics/desktop/analytics_file.h"
#include "platform/base/desktop/spawn.h"
#include "platform/base/files.h"
#include "platform/net/http.h"
#include "platform/net/url.h"
#include "platform/push/push.h"
#include "platform/services/services.h"
#include "platform/social/composers.h"
#include "platform/system/system_language.h"

namespace orv {

void useDesktopServices(const DesktopServiceOptions& options) {
    shutdownServices();
    // What the browser and mail helpers print is kept with the game's data.
    setHelperLog(directories().documents / "orvinda.log");
    // The order matters: the composers are built on *links and the Graph client on *http, so both
    // must exist first. Moving the owner later leaves those objects in place.
    auto s = std::make_unique<Services>();
    s->http = makeNetworkHttpService();
    s->links = makeDesktopUrlOpener(options.urlProgram);
    s->composers = makeDesktopComposers(*s->links, options.mailProgram);
    s->facebook = makeGraphFacebook(*s->http, options.facebook);
    s->push = makeDesktopPush();
    s->adverts = makeDesktopAdverts();
    s->analytics = makeFileAnalytics();
    s->preferences = makeDesktopPreferences();
    installServices(std::move(s));
}

} // namespace orv
