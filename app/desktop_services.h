#pragma once
// The window's services, wired here: the network through libcurl, links and
// mail through the desktop's programs, the in-app Twitter panel, the Graph
// API, push with a kept device id, no adverts, analytics to a file, the
// locale's language. The helpers' output goes to "orvinda.log" in the
// documents directory.
#include "platform/social/facebook.h"

#include <string>

namespace orv {

struct DesktopServiceOptions {
    std::string urlProgram = "xdg-open";
    std::string mailProgram = "xdg-email";
    FacebookSettings facebook;
};

// Replaces every service (pending work of the old ones is dropped) with the
// desktop's, and makes their analytics service the one trackEvent() uses.
void useDesktopServices(const DesktopServiceOptions& options = {});

} // namespace orv
