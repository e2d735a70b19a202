#pragma once
// The in-app Twitter compose panel of the desktop: the text and the link,
// with Send and Cancel, drawn with the display tree on top of everything.
#include "platform/social/composers.h"

#include <memory>

namespace orv {

class Group;
class UrlOpener;

struct TwitterPanel {
    std::weak_ptr<Group> group;   // named "twitterComposer"
    std::function<void()> cancel; // closes it as Cancel does (no-op once closed)
};

// Builds the panel. Send removes it, opens the web tweet intent with `links`
// and reports "sent"; Cancel removes it and reports "cancelled".
TwitterPanel showTwitterPanel(const TweetMessage& tweet, ComposerListener listener,
                              UrlOpener& links);

} // namespace orv
