/*
 * Shows an in-app tweet editor over the stage and reports how it was closed. Key presses change a
 * TweetEditor, and showText() then redraws the lines, the caret and the count from it. The
 * buttons, the keys and the returned handle all end in one shared close function, which acts only
 * once. Line breaking measures text in the font it is drawn with, so the breaks match what is
 * seen.
 */
#include "platform/social/desktop/twitter_panel.h"

#include "platform/net/url.h"
#include "platform/social/desktop/tweet_editor.h"
#include "platform/stage/display.h"
#include "platform/stage/keys.h"
#include "platform/stage/media.h"

#include <algorithm>

namespace orv {
namespace {

constexpr float kPanelW = 290, kPanelH = 260;
constexpr float kTextW = 260;
constexpr float kTextSize = 14, kPitch = 18;
constexpr int kMaxLines = 6;
// A tweet holds 280 characters; its link, whatever its length, counts as 23
// and a space.
constexpr std::size_t kTweetLength = 280, kLinkLength = 24;
const char* const kFont = "native.systemFont";
const char* const kBoldFont = "native.systemFontBold";
constexpr float kCx = screenWidth / 2, kCy = screenHeight / 2;
constexpr float kTextTop = kCy - kPanelH / 2 + 52;

// Matches tweetIntentUrl(): only a first link that is not empty is sent, so only that one is shown
// and counted.
bool hasLink(const TweetMessage& tweet) {
    return !tweet.urls.empty() && !tweet.urls.front().empty();
}

float widthOf(const std::string& text) {
    return mediaProbe().measureText(text, kFont, kTextSize).w;
}

// A line of the text: its bytes [begin, end), the space it breaks at left out.
struct Line {
    std::size_t begin = 0, end = 0;
};

// The longest run of whole characters from `begin` that fits the width, at
// least one.
std::size_t fittingPrefix(const std::string& text, std::size_t begin, std::size_t end) {
    std::size_t fit = begin, at = begin;
    while (at < end) {
        std::size_t next = at + 1;
        while (next < end && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        // The first character is accepted without regard to its width. breakText() depends on
        // this: a prefix of no bytes would leave it looping at the same place.
        if (fit > begin && widthOf(text.substr(begin, next - begin)) > kTextW) break;
        fit = at = next;
    }
    return fit;
}

// Greedy breaking by the rendered width, at spaces and line breaks; a word
// wider than a line is broken between its characters.
std::vector<Line> breakText(const std::string& text) {
    std::vector<Line> lines;
    // `start` is where the line begins, `end` the last stop that still fitted, and `from` where
    // the search for the next stop resumes. If five characters fitted, "ab cd efg" would accept
    // stops 2 and 5, find 9 too wide, and give [0,5) and [6,9).
    std::size_t start = 0, end = 0, from = 0;
    bool any = false; // a word on the line yet
    while (true) {
        const std::size_t found = text.find_first_of(" \n", from);
        const std::size_t stop = found == std::string::npos ? text.size() : found;
        if (widthOf(text.substr(start, stop - start)) > kTextW) {
            if (any) { // the line is full: it breaks at the space after `end`
                lines.push_back({start, end});
                // `end` stands on a space here, because a line break resets `any`; the new line
                // starts after that space.
                start = from = end + 1;
            } else { // one word wider than the line
                end = fittingPrefix(text, start, stop);
                lines.push_back({start, end});
                // No byte is skipped, since the break falls inside a word; the rest of the word is
                // measured again as a new line.
                start = from = end;
            }
            any = false;
            continue;
        }
        end = stop;
        any = true;
        if (stop == text.size()) break;
        if (text[stop] == '\n') {
            // A line break ends the line even when it is empty. "a\n" gives [0,1) and [2,2), so
            // the caret has a line to stand on after the break.
            lines.push_back({start, end});
            start = end + 1;
            any = false;
        }
        from = stop + 1;
    }
    // The last line is added even for an empty text, so there is at least one line, which
    // showText() relies on.
    lines.push_back({start, end});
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
        // Sliding off the button before letting go does nothing, as the release must fall within
        // its bounds.
        if (e.phase == TouchPhase::Ended && e.target) {
            const Bounds b = e.target->contentBounds();
            if (b.contains(e.x, e.y)) act();
        }
        return true;
    });
    return g;
}

// The panel takes every key while it is open: typing edits the text,
// Escape cancels and Ctrl+Return sends.
class TweetPanel final : public Group, public KeyListener {
public:
    // With a link the text may hold 280 - 24 = 256 characters, without one 280.
    explicit TweetPanel(const TweetMessage& tweet)
        : tweet_(tweet), editor_(tweet.message, kTweetLength - (hasLink(tweet) ? kLinkLength : 0)) {
    }

    // Set by showTwitterPanel() once the panel exists, and shared by its buttons and keys.
    std::function<void()> cancel, send;

    void keyPressed(const std::string& key) override {
        if (isRemoved()) return;
        if (key == "Escape") {
            if (cancel) cancel();
            return;
        }
        if (key == "Ctrl+Return") {
            if (send) send();
            return;
        }
        if (key == "Left")
            editor_.left();
        else if (key == "Right")
            editor_.right();
        else if (key == "Home")
            editor_.home();
        else if (key == "End")
            editor_.end();
        else if (key == "Backspace")
            editor_.backspace();
        else if (key == "Delete")
            editor_.erase();
        else if (isKeyName(key) || !editor_.insert(key))
            return;
        // Key names without a meaning here and refused characters have returned above, so they
        // cause no redraw.
        showText();
    }

    // The tweet as it stands now.
    [[nodiscard]] TweetMessage edited() const { return {editor_.text(), tweet_.urls}; }

    // The text with its cursor, the lines around the cursor when it is
    // longer than the panel shows, and the characters left.
    void showText() {
        // The body is rebuilt from nothing each time, so the old one has to go or its text would
        // stay beneath the new.
        if (body_) body_->removeSelf();
        body_ = newGroup(this);
        body_->name = "twitterBody";
        const std::string& text = editor_.text();
        const std::vector<Line> lines = breakText(text);
        const std::size_t c = editor_.cursor();
        std::size_t caretLine = lines.size() - 1;
        // The first match wins. Where a line breaks at a space, the positions before and after
        // that space fall on different lines; where a word is split, the shared position belongs
        // to the upper line.
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (c >= lines[i].begin && c <= lines[i].end) {
                caretLine = i;
                break;
            }
        const long most = std::max(0L, static_cast<long>(lines.size()) - kMaxLines);
        const auto first = static_cast<std::size_t>(
            std::clamp(static_cast<long>(caretLine) - (kMaxLines - 1), 0L, most));
        const float left = kCx - kTextW / 2;
        for (std::size_t i = first; i < lines.size() && i < first + kMaxLines; ++i) {
            const float lineY = kTextTop + kPitch * static_cast<float>(i - first);
            const std::string part = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
            // An empty line gets no text object but still takes up its row.
            if (!part.empty()) {
                auto t = newText(body_.get(), part, left, lineY, kFont, kTextSize);
                t->name = "twitterText";
                t->anchorX = 0;
                t->setFillColor({0.1f, 0.1f, 0.1f, 1});
            }
            if (i == caretLine) {
                // Measures the text between the start of the line and the cursor, which gives 0
                // when the caret stands at the start.
                const float caretX =
                    left + widthOf(text.substr(lines[i].begin, c - lines[i].begin));
                auto caret = newRect(body_.get(), caretX, lineY, 1.5f, kPitch - 2);
                caret->name = "twitterCaret";
                caret->setFillColor(Color::rgb255(29, 161, 242));
            }
        }
        const long remaining = editor_.remaining();
        auto count = newText(body_.get(), std::to_string(remaining), kCx + kPanelW / 2 - 16,
                             kCy - kPanelH / 2 + 22, kFont, 13);
        count->name = "twitterCount";
        count->anchorX = 1;
        count->setFillColor(remaining < 0 ? Color::rgb255(220, 40, 40)
                                          : Color{0.5f, 0.5f, 0.5f, 1});
    }

protected:
    // Gives the keyboard back when the panel is removed, whichever way it was closed.
    void onRemoved() override { releaseKeys(*this); }

private:
    TweetMessage tweet_;
    TweetEditor editor_;
    std::shared_ptr<Group> body_;
};

} // namespace

TwitterPanel showTwitterPanel(const TweetMessage& tweet, ComposerListener listener,
                              UrlOpener& links) {
    auto panel = std::make_shared<TweetPanel>(tweet);
    stage().insert(panel);
    panel->name = "twitterComposer";
    auto shade = newRect(panel.get(), kCx, kCy, screenWidth, screenHeight);
    shade->setFillColor({0, 0, 0, 0.5f});
    shade->setTouchListener([](const TouchEvent&) { return true; }); // nothing beneath is touched

    auto plate = newRect(panel.get(), kCx, kCy, kPanelW, kPanelH);
    plate->setFillColor({1, 1, 1, 1});
    plate->cornerRadius = 12;
    plate->setTouchListener([](const TouchEvent&) { return true; });
    auto title = newText(panel.get(), "Tweet", kCx, kCy - kPanelH / 2 + 22, kBoldFont, 18);
    title->setFillColor({0, 0, 0, 1});
    if (hasLink(tweet)) {
        // Placed below the room for all six text rows, so a full text does not reach it. The link
        // is shown but cannot be edited.
        auto link = newText(panel.get(), tweet.urls.front(), kCx, kTextTop + kPitch * kMaxLines + 4,
                            kFont, 13);
        link->name = "twitterLink";
        link->setFillColor(Color::rgb255(29, 161, 242));
    }
    panel->showText();

    // Shared by both buttons and the keys: whichever acts first closes the panel.
    auto once = std::make_shared<ComposerListener>(std::move(listener));
    // Weak because the panel itself stores the closures that hold this; a shared pointer would
    // form a cycle and keep the panel alive for good.
    std::weak_ptr<TweetPanel> weakPanel = panel;
    auto close = [weakPanel, once, &links](const std::string& action, bool send) {
        auto p = weakPanel.lock();
        // Makes any later close do nothing, so the listener hears one event at most and an old
        // handle can still be called.
        if (!p || p->isRemoved()) return;
        // The text is copied while the panel is open. The panel is removed before the link opens
        // and the listener runs, so the listener finds it already gone.
        const TweetMessage edited = p->edited();
        p->removeSelf();
        // `links` is held by reference and must outlive the panel.
        if (send) links.open(tweetIntentUrl(edited));
        ComposerListener l = std::move(*once);
        if (l) l({action});
    };
    const float by = kCy + kPanelH / 2 - 32;
    panel->cancel = [close] { close("cancelled", false); };
    panel->send = [close] { close("sent", true); };
    button(panel.get(), "twitterCancel", "Cancel", kCx - 65, by, Color::rgb255(140, 140, 140),
           panel->cancel);
    button(panel.get(), "twitterSend", "Send", kCx + 65, by, Color::rgb255(29, 161, 242),
           panel->send);
    // Comes last, when both actions are set, so the first key already finds a complete panel. The
    // grab holds only a weak pointer and does not keep the panel alive.
    grabKeys(std::weak_ptr<KeyListener>(std::static_pointer_cast<KeyListener>(panel)));
    return {panel, panel->cancel};
}

} // namespace orv
