#include "platform/stage/alert.h"

#include "platform/base/callbacks.h"
#include "platform/base/current.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/base/utf8.h"
#include "platform/stage/display.h"
#include "platform/stage/focus.h"
#include "platform/stage/media.h"
#include "platform/stage/touch.h"
#include "platform/time/frame_queue.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace orv {
namespace {

// Proportions of a phone's system alert, in logical units.
constexpr float kPanelWidth = 270;
constexpr float kPad = 16;
constexpr float kTitleSize = 17;
constexpr float kMessageSize = 13;
constexpr float kButtonSize = 17;
constexpr float kButtonHeight = 44;
constexpr float kLineGap = 3;
constexpr float kTextWidth = kPanelWidth - 2 * kPad;
// Texts from outside (a promotion file, a push message) can be of any
// length; beyond these they are cut, and then to the lines that leave the
// buttons on the screen.
constexpr std::size_t kTitleChars = 120;
constexpr std::size_t kMessageChars = 1000;
constexpr int kTitleLines = 3;
constexpr float kScreenMargin = 20;
const char* const kTitleFont = "Helvetica-Bold";
const char* const kBodyFont = "Helvetica";
const Color kButtonBlue = Color::rgb255(0, 122, 255);
const Color kSeparator = Color::rgb255(200, 200, 204);
const Color kPressed = Color::rgb255(0, 0, 0, 0.08f);

using OpenAlert = AlertTable::Open;

AlertTable& alerts() {
    return Current<AlertTable>::require();
}

void prune() {
    std::erase_if(alerts().open, [](const OpenAlert& a) {
        auto g = a.group.lock();
        return !g || g->isRemoved();
    });
    if (alerts().open.empty() && alerts().raiseHook) {
        removeFrameHook(alerts().raiseHook);
        alerts().raiseHook = 0;
    }
}

// Objects made later with no parent land on the stage's top; alerts stay
// above them, in the order they were opened.
void keepOnTop() {
    prune();
    const auto& kids = stage().children();
    size_t n = kids.size();
    if (n > 0 && isFocusRing(*kids.back())) --n; // the focus ring stays above them
    bool inOrder = n >= alerts().open.size();
    for (size_t i = 0; inOrder && i < alerts().open.size(); ++i)
        inOrder = kids[n - alerts().open.size() + i] == alerts().open[i].group.lock();
    if (inOrder) return;
    for (const auto& a : alerts().open)
        if (auto g = a.group.lock()) g->toFront();
}

void close(std::uint64_t id, AlertEvent event) {
    auto it = std::find_if(alerts().open.begin(), alerts().open.end(),
                           [id](const OpenAlert& a) { return a.id == id; });
    if (it == alerts().open.end()) return;
    AlertCallback callback = std::move(it->callback);
    auto group = it->group.lock();
    alerts().open.erase(it);
    trace().record("alertClosed", {{"index", event.index}});
    if (group) group->removeSelf();
    prune();
    if (callback) runGuarded("alert", [&] { callback(event); });
}

// A word wider than the line, in pieces that each fit it (at least one
// character a piece).
std::vector<std::string> splitWide(const std::string& word, const std::string& font, float size,
                                   float width) {
    std::vector<std::string> pieces;
    std::vector<std::string> chars = utf8Chars(word);
    std::size_t from = 0;
    while (from < chars.size()) {
        std::size_t lo = 1, hi = chars.size() - from; // the most characters that fit
        const auto prefix = [&](std::size_t n) {
            std::string p;
            for (std::size_t i = from; i < from + n; ++i)
                p += chars[i];
            return p;
        };
        while (lo < hi) {
            const std::size_t mid = (lo + hi + 1) / 2;
            if (mediaProbe().measureText(prefix(mid), font, size).w <= width)
                lo = mid;
            else
                hi = mid - 1;
        }
        pieces.push_back(prefix(lo));
        from += lo;
    }
    return pieces;
}

// Breaks text into lines that fit `width` at word boundaries; explicit
// newlines are kept. A word wider than the line is broken between characters.
std::vector<std::string> wrap(const std::string& text, const std::string& font, float size,
                              float width) {
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    std::string para;
    while (std::getline(paragraphs, para)) {
        std::istringstream words(para);
        std::string word, line;
        while (words >> word) {
            const std::string tryLine = line.empty() ? word : line + " " + word;
            if (mediaProbe().measureText(tryLine, font, size).w <= width) {
                line = tryLine;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            line = word;
            if (mediaProbe().measureText(word, font, size).w > width) {
                auto pieces = splitWide(word, font, size, width);
                line = pieces.back();
                pieces.pop_back();
                lines.insert(lines.end(), pieces.begin(), pieces.end());
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// At most `maxChars` characters, the last of them an ellipsis when cut.
std::string cutToChars(const std::string& text, std::size_t maxChars) {
    if (utf8Length(text) <= maxChars) return text;
    return utf8Sub(text, 1, long(maxChars) - 1) + "\u2026";
}

float linePitch(const std::string& font, float size) {
    return std::max(mediaProbe().measureText("Ag", font, size).h, size) + kLineGap;
}

// The wrapped lines of `text`, at most `maxLines` of them; when cut, the
// last one ends in an ellipsis and still fits the line.
std::vector<std::string> fittedLines(const std::string& text, const std::string& font, float size,
                                     int maxLines) {
    std::vector<std::string> lines = wrap(text, font, size, kTextWidth);
    if (maxLines < 1) maxLines = 1;
    if (int(lines.size()) <= maxLines) return lines;
    lines.resize(std::size_t(maxLines));
    std::string& last = lines.back();
    while (!last.empty() && mediaProbe().measureText(last + "\u2026", font, size).w > kTextWidth)
        last = utf8Sub(last, 1, -2);
    last += "\u2026";
    return lines;
}

float addLines(Group* panel, const std::vector<std::string>& lines, const std::string& font,
               float size, float top, const char* name) {
    float y = top;
    for (const auto& line : lines) {
        auto t = newText(panel, line, kPanelWidth / 2, y, font, size);
        t->anchorY = 0;
        t->name = name;
        t->setFillColor(Color::rgb255(0, 0, 0));
        y += std::max(t->height(), size) + kLineGap;
    }
    return y;
}

std::shared_ptr<Group> makeButton(Group* panel, const std::string& label, float left, float top,
                                  float w, int index, std::uint64_t alertId) {
    auto button = newGroup(panel);
    button->name = "alertButton";
    auto plate = newRect(button.get(), left + w / 2, top + kButtonHeight / 2, w, kButtonHeight);
    plate->setFillColor(Color{0, 0, 0, 0});
    plate->isHitTestable = true;
    auto text =
        newText(button.get(), label, left + w / 2, top + kButtonHeight / 2, kBodyFont, kButtonSize);
    text->setFillColor(kButtonBlue);
    text->name = "alertButtonLabel";

    std::weak_ptr<DisplayObject> weakButton = button;
    std::weak_ptr<Rect> weakPlate = plate;
    button->setTouchListener([weakButton, weakPlate, index, alertId](const TouchEvent& ev) {
        auto self = weakButton.lock();
        auto p = weakPlate.lock();
        if (!self || !p) return true;
        const bool inside = p->contentBounds().contains(ev.x, ev.y);
        switch (ev.phase) {
        case TouchPhase::Began:
            setFocus(self.get(), ev.id);
            break;
        case TouchPhase::Moved:
            break;
        case TouchPhase::Ended:
            setFocus(nullptr, ev.id);
            if (inside) {
                close(alertId, {"clicked", index});
                return true;
            }
            break;
        case TouchPhase::Cancelled:
            setFocus(nullptr, ev.id);
            break;
        }
        const bool pressed =
            inside && (ev.phase == TouchPhase::Began || ev.phase == TouchPhase::Moved);
        p->setFillColor(pressed ? kPressed : Color{0, 0, 0, 0});
        return true;
    });
    return button;
}

void separator(Group* panel, float left, float top, float w, float h) {
    auto line = newRect(panel, left + w / 2, top + h / 2, w, h);
    line->setFillColor(kSeparator);
    line->name = "alertSeparator";
}

// Both roles on buttons the alert has; a question (two buttons or more)
// keeps them on different ones.
bool rolesFit(AlertRoles roles, int buttons) {
    const auto has = [buttons](int i) { return i >= 1 && i <= buttons; };
    return has(roles.confirm) && has(roles.dismiss) &&
           (buttons == 1 || roles.confirm != roles.dismiss);
}

// The dimming layer over the whole screen that holds the alert and swallows
// every touch beneath it.
std::shared_ptr<Group> newAlertLayer() {
    auto alert = newGroup(nullptr);
    alert->name = "alert";
    auto backdrop =
        newRect(alert.get(), screenWidth / 2, screenHeight / 2, screenWidth, screenHeight);
    backdrop->name = "alertBackdrop";
    backdrop->setFillColor(Color{0, 0, 0, 0.4f});
    backdrop->isHitTestable = true;
    backdrop->setTouchListener([](const TouchEvent&) { return true; });
    return alert;
}

// The white rounded plate under the texts and buttons; sized once they are in.
std::shared_ptr<Rect> newAlertPlate(Group* panel) {
    auto plate = newRect(panel, kPanelWidth / 2, 0, kPanelWidth, 0);
    plate->name = "alertPlate";
    plate->setFillColor(Color{1, 1, 1, 1}); // opaque: what lies beneath must not show through
    plate->cornerRadius = 13;
    plate->setTouchListener([](const TouchEvent&) { return true; });
    return plate;
}

// Two short labels sit side by side; otherwise the buttons stack.
bool buttonsInRow(const std::vector<std::string>& buttons) {
    bool row = buttons.size() == 2;
    for (const auto& b : buttons)
        row =
            row && mediaProbe().measureText(b, kBodyFont, kButtonSize).w <= kPanelWidth / 2 - 2 * 8;
    return row;
}

struct AlertLines {
    std::vector<std::string> title, message;
};

// The texts get what the screen leaves above the buttons.
AlertLines fitTexts(const std::string& title, const std::string& message, float buttonsHeight) {
    float room =
        screenHeight - 2 * kScreenMargin - buttonsHeight - (kPad + 4) - 2 - (kPad - kLineGap);
    AlertLines lines;
    if (!title.empty()) {
        const float pitch = linePitch(kTitleFont, kTitleSize);
        const int fit = std::min(kTitleLines, int(room / pitch));
        lines.title = fittedLines(cutToChars(title, kTitleChars), kTitleFont, kTitleSize, fit);
        room -= pitch * float(lines.title.size());
    }
    if (!message.empty())
        lines.message = fittedLines(cutToChars(message, kMessageChars), kBodyFont, kMessageSize,
                                    int(room / linePitch(kBodyFont, kMessageSize)));
    return lines;
}

// Title and message from the top of the panel; the height they take.
float addTexts(Group* panel, const AlertLines& lines) {
    float y = kPad + 4;
    if (!lines.title.empty())
        y = addLines(panel, lines.title, kTitleFont, kTitleSize, y, "alertTitle");
    if (!lines.message.empty()) {
        y += 2;
        y = addLines(panel, lines.message, kBodyFont, kMessageSize, y, "alertMessage");
    }
    return y + kPad - kLineGap;
}

// The buttons from `top` down, each under a hairline; the panel's height.
float addButtons(Group* panel, const std::vector<std::string>& buttons, bool row, float top,
                 std::uint64_t id) {
    float y = top;
    if (row) {
        const float half = kPanelWidth / 2;
        separator(panel, 0, y, kPanelWidth, 0.5f);
        makeButton(panel, buttons[0], 0, y, half, 1, id);
        makeButton(panel, buttons[1], half, y, half, 2, id);
        separator(panel, half - 0.25f, y, 0.5f, kButtonHeight);
        return y + kButtonHeight;
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        separator(panel, 0, y, kPanelWidth, 0.5f);
        makeButton(panel, buttons[i], 0, y, kPanelWidth, int(i) + 1, id);
        y += kButtonHeight;
    }
    return y;
}

} // namespace

AlertHandle showAlert(const std::string& title, const std::string& message,
                      const std::vector<std::string>& buttonsIn, AlertRoles roles,
                      AlertCallback callback) {
    prune();
    const std::vector<std::string> buttons =
        buttonsIn.empty() ? std::vector<std::string>{"OK"} : buttonsIn;
    if (!rolesFit(roles, int(buttons.size()))) {
        logLine("alert \"" + utf8Sub(title, 1, 40) + "\" not shown: its buttons' roles do not fit");
        return {};
    }
    trace().record("alert", {{"title", title}, {"message", message}, {"buttons", buttons}});
    const std::uint64_t id = alerts().nextId++;

    auto alert = newAlertLayer();
    // The panel is built at (0, 0) and centred on the screen once its height
    // is known.
    auto panel = newGroup(alert.get());
    panel->name = "alertPanel";
    auto plate = newAlertPlate(panel.get());
    const bool row = buttonsInRow(buttons);
    const float buttonsHeight = kButtonHeight * float(row ? 1 : buttons.size());
    const float textsHeight = addTexts(panel.get(), fitTexts(title, message, buttonsHeight));
    const float height = addButtons(panel.get(), buttons, row, textsHeight, id);
    plate->setSize(kPanelWidth, height);
    plate->y = height / 2;
    panel->x = (screenWidth - kPanelWidth) / 2;
    panel->y = (screenHeight - height) / 2;

    alerts().open.push_back({id, alert, std::move(callback), int(buttons.size()), roles});
    if (!alerts().raiseHook) alerts().raiseHook = addFrameHook(keepOnTop);
    return {id};
}

void cancelAlert(AlertHandle handle) {
    close(handle.id, {"cancelled", 0});
}

bool alertOpen() {
    prune();
    return !alerts().open.empty();
}

bool pressAlertButton(int index) {
    prune();
    if (alerts().open.empty() || index < 1 || index > alerts().open.back().buttons) return false;
    close(alerts().open.back().id, {"clicked", index});
    return true;
}

bool cancelOpenAlert() {
    prune();
    if (alerts().open.empty()) return false;
    close(alerts().open.back().id, {"cancelled", 0});
    return true;
}

bool pressAlertDefault() {
    prune();
    if (alerts().open.empty()) return false;
    return pressAlertButton(alerts().open.back().roles.confirm);
}

bool pressAlertCancel() {
    prune();
    if (alerts().open.empty()) return false;
    return pressAlertButton(alerts().open.back().roles.dismiss);
}

} // namespace orv
