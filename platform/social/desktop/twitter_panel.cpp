#include "platform/social/desktop/twitter_panel.h"

#include "platform/net/url.h"
#include "platform/stage/display.h"
#include "platform/stage/media.h"

#include <sstream>

namespace orv {
namespace {

constexpr float kPanelW = 290, kPanelH = 260;
constexpr float kTextW = 260;
constexpr int kMaxLines = 6;
const char* const kFont = "native.systemFont";
const char* const kBoldFont = "native.systemFontBold";

// Greedy word wrap by the rendered width.
std::vector<std::string> wrap(const std::string& text, float size) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && mediaProbe().measureText(candidate, kFont, size).w > kTextW) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty()) lines.push_back(line);
    if (lines.size() > kMaxLines) {
        lines.resize(kMaxLines);
        lines.back() += " …";
    }
    return lines;
}

// A pressable caption: acts on a release inside it.
std::shared_ptr<Group> button(Group* parent, const std::string& name, const std::string& label,
                              float x, float y, Color fill, std::function<void()> act) {
    auto g = newGroup(parent);
    g->name = name;
    auto plate = newRect(g.get(), x, y, 110, 36);
    plate->setFillColor(fill);
    plate->cornerRadius = 8;
    auto caption = newText(g.get(), label, x, y, kBoldFont, 16);
    caption->setFillColor({1, 1, 1, 1});
    g->setTouchListener([act = std::move(act)](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended && e.target) {
            const Bounds b = e.target->contentBounds();
            if (b.contains(e.x, e.y)) act();
        }
        return true;
    });
    return g;
}

} // namespace

TwitterPanel showTwitterPanel(const TweetMessage& tweet, ComposerListener listener,
                              UrlOpener& links) {
    auto panel = newGroup(nullptr);
    panel->name = "twitterComposer";
    auto shade = newRect(panel.get(), screenWidth / 2, screenHeight / 2, screenWidth, screenHeight);
    shade->setFillColor({0, 0, 0, 0.5f});
    shade->setTouchListener([](const TouchEvent&) { return true; }); // nothing beneath is touched

    const float cx = screenWidth / 2, cy = screenHeight / 2;
    auto plate = newRect(panel.get(), cx, cy, kPanelW, kPanelH);
    plate->setFillColor({1, 1, 1, 1});
    plate->cornerRadius = 12;
    plate->setTouchListener([](const TouchEvent&) { return true; });
    auto title = newText(panel.get(), "Tweet", cx, cy - kPanelH / 2 + 22, kBoldFont, 18);
    title->setFillColor({0, 0, 0, 1});

    float y = cy - kPanelH / 2 + 52;
    for (const auto& line : wrap(tweet.message, 14)) {
        auto t = newText(panel.get(), line, cx, y, kFont, 14);
        t->name = "twitterText";
        t->setFillColor({0.1f, 0.1f, 0.1f, 1});
        y += 18;
    }
    if (!tweet.urls.empty()) {
        auto link = newText(panel.get(), tweet.urls.front(), cx, y + 4, kFont, 13);
        link->name = "twitterLink";
        link->setFillColor(Color::rgb255(29, 161, 242));
    }

    // Shared by both buttons: whichever acts first closes the panel.
    auto once = std::make_shared<ComposerListener>(std::move(listener));
    std::weak_ptr<Group> weakPanel = panel;
    auto close = [weakPanel, once, &links](const std::string& action, const TweetMessage* send) {
        auto p = weakPanel.lock();
        if (!p || p->isRemoved()) return;
        p->removeSelf();
        if (send) links.open(tweetIntentUrl(*send));
        ComposerListener l = std::move(*once);
        if (l) l({action});
    };
    const float by = cy + kPanelH / 2 - 32;
    auto cancel = [close] { close("cancelled", nullptr); };
    button(panel.get(), "twitterCancel", "Cancel", cx - 65, by, Color::rgb255(140, 140, 140),
           cancel);
    button(panel.get(), "twitterSend", "Send", cx + 65, by, Color::rgb255(29, 161, 242),
           [close, tweet] { close("sent", &tweet); });
    return {panel, cancel};
}

} // namespace orv
