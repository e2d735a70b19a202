/*
 * Decides when to ask for a rating and carries out the answer. offerRating reads the stored count,
 * adds one and either saves it or opens the prompt; in the second case nothing is saved until a
 * button calls State::answer, which closes the prompt, goes to the store if asked and writes the
 * count. Rating owns the state and the buttons hold it weakly, so a press after the Rating is gone
 * does nothing.
 */
#include "social/rating.h"

#include "content/lang.h"
#include "platform/analytics/analytics.h"
#include "platform/base/files.h"
#include "platform/services/services.h"
#include "platform/time/random.h"
#include "social/rate_prompt.h"
#include "storage/options.h"
#include "ui/place.h"
#include "ui/shaded_text.h"
#include "ui/text_layout.h"
#include "ui/widgets.h"

#include <charconv>

namespace orv {

namespace {

// The count in "r.cfg": a whole number, or 0 for no file or anything else.
int readCount(const std::filesystem::path& file) {
    const auto text = readFile(file, kSettingsFileCap);
    if (!text) return 0;
    const auto first = text->find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return 0;
    const auto last = text->find_last_not_of(" \t\r\n");
    int n = 0;
    const char* begin = text->data() + first;
    const char* end = text->data() + last + 1;
    auto [ptr, ec] = std::from_chars(begin, end, n);
    // The number must fill the trimmed text: "12" and a newline give 12, while "12a" stops before
    // the end and "99999999999" overflows an int, so both give 0.
    if (ec != std::errc{} || ptr != end) return 0;
    // Only -1 means finished; any other negative number is damage, not a
    // count, and so is one too large to count on from.
    constexpr int kMostCalls = 1'000'000'000;
    return n < -1 || n > kMostCalls ? 0 : n;
}

// A text over its copy `dy` lower, as one group.
std::shared_ptr<Group> textOverCopy(const std::string& text, const WrapStyle& style,
                                    RgbColor copyColor, float copyAlpha, float dy,
                                    float frontAlpha) {
    auto group = newGroup(nullptr);
    const auto pair =
        shadedWrappedText(*group, text, style, {.dy = dy, .alpha = copyAlpha, .color = copyColor});
    if (pair.shade) pair.shade->name = "shadow";
    if (pair.txt) {
        pair.txt->name = "text";
        pair.txt->alpha = frontAlpha;
    }
    return group;
}

// Steps over what it has just put in, so a value containing `what` is not replaced again: "a" to
// "aa" in "ba" gives "baa" and the search goes on from 3. `what` must not be empty, since an empty
// string is found at every position.
std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
        text.replace(at, what.size(), with);
    return text;
}

} // namespace

struct Rating::State {
    std::filesystem::path file;
    Services& services;
    const Rules& options;
    const Lang& lang;
    Group& layer;
    std::shared_ptr<RatePrompt> prompt;
    int promptCount = 0; // the count of the call that opened the prompt

    // The pointer alone is not enough: a prompt removed from the stage without an answer is still
    // held here, but counts as closed.
    [[nodiscard]] bool open() const { return prompt && !prompt->isRemoved(); }

    void write(int count) const {
        // Nothing to do on failure: the next call counts from what is there.
        (void)writeFileAtomic(file, std::to_string(count));
    }

    // The link opens only when there is no composer service or it reports that no pop-up was
    // shown. With neither service, only the events are recorded.
    void rate(const std::string& source) {
        trackEvent("rateOpened", "rate");
        trackEvent("rateOpened_" + source, "rate");
        const bool popup = services.composers && services.composers->showRatingPopup(options.appId);
        if (!popup && services.links) services.links->open(options.rateLink);
    }

    // Closing the prompt first makes a second press return at once. "no" keeps promptCount, so
    // after a prompt at 10 with an interval of 10 the next one comes at 20; "rate" and "never"
    // store -1, which ends the asking.
    void answer(const std::string& choice) {
        if (!open()) return;
        prompt->removeSelf();
        prompt.reset();
        trackEvent("rate_" + choice, "promo");
        int count = promptCount;
        if (choice == "rate") {
            rate("popup");
            count = -1;
        } else if (choice == "never") {
            count = -1;
        }
        write(count);
    }

    void show(const std::shared_ptr<State>& self);

private:
    struct ButtonLook {
        const char* key;    // its text, and its name in the scene
        const char* choice; // what pressing it answers
        RgbColor text, box;
        float scale, y;
    };
    std::shared_ptr<Group> addHeadline(Group& panel) const;
    std::shared_ptr<Group> addMessage(Group& panel) const;
    std::shared_ptr<CaptionButton> addButton(Group& panel, std::weak_ptr<State> weak,
                                             const ButtonLook& look) const;
};

namespace {

// Dropped from above, turning upright, then a little bounce; each step
// starts from where the one before it ended.
void drop(const std::shared_ptr<Group>& panel) {
    panel->x = cx;
    // The start height is measured from the panel itself, so the plate, texts and buttons must be
    // in it before this runs.
    panel->y = -2 * panel->height();
    panel->rotation = static_cast<float>(randomInt(-39, 40));
    struct Step {
        double delay, time;
        Easing easing;
        float y;
    };
    // Each delay is the sum of the times before it: 600, then 600 + 100 = 700, with the end at
    // 775. A changed time must be carried into the later delays, or the steps overlap or leave a
    // gap.
    for (const Step& step :
         {Step{0, 600, easing::inQuad, cy}, Step{600, 100, easing::outQuad, cy - 20},
          Step{700, 75, easing::inQuad, cy}}) {
        Tween t;
        t.delay = step.delay;
        t.time = step.time;
        t.easing = step.easing;
        t.y = step.y;
        if (step.delay == 0) t.rotation = 0;
        transitionTo(panel, t);
    }
}

} // namespace

// Expects that no prompt is open, which offerRating checks. `prompt` is set last, so open() turns
// true only once the panel is filled and moving.
void Rating::State::show(const std::shared_ptr<State>& self) {
    auto p = place(layer, std::make_shared<RatePrompt>(), {.name = "ratePrompt"});
    p->fade = placeImage(
        *p, "k_promo/fade.png", sw, sh,
        {.name = "fade", .x = cx, .y = cy, .onTouch = [](const TouchEvent&) { return true; }});
    if (p->fade) {
        p->fade->isHitTestable = true; // swallows touches from the first frame
        animateAlpha(p->fade, 300, 0.5f, 0);
    }
    p->panel = placeGroup(*p, {.name = "panel"});
    p->plate = placeImage(*p->panel, "k_infoscreen/infoplate.png", sw, sh, {.name = "plate"});
    p->headline = addHeadline(*p->panel);
    p->message = addMessage(*p->panel);
    // Three buttons, each smaller than the one above.
    p->rateBtn =
        addButton(*p->panel, self, {"rateBtn", "rate", {255, 255, 255}, {255, 155, 0}, 0.5f, 45});
    p->notNowBtn = addButton(*p->panel, self,
                             {"rateNotNow", "no", {200, 200, 200}, {55, 55, 55}, 0.4f, 45 + 66});
    p->neverBtn = addButton(
        *p->panel, self, {"rateNever", "never", {180, 180, 180}, {55, 55, 55}, 0.3f, 45 + 66 + 54});
    trackEvent("rate_display", "promo");
    drop(p->panel);
    prompt = p;
}

// The headline in capitals, shrunk to 60 % of the screen's width.
std::shared_ptr<Group> Rating::State::addHeadline(Group& panel) const {
    auto g = placeGroup(panel, {.name = "headline"});
    placeText(*g, makeUppercase(lang.get("rateHeadline")), options.appFont, 28,
              {.name = "text", .x = 0, .y = -160})
        ->setFillColor(Color{0, 0, 0, 1});
    scaleToBox(g.get(), 0.6f * sw, std::nullopt);
    return g;
}

// The message quoting the bonus the rate action is configured with, over a
// white copy 4 units lower.
std::shared_ptr<Group> Rating::State::addMessage(Group& panel) const {
    // With no "rate" bonus configured the message quotes 0 instead of showing the placeholder.
    std::string amount = "0";
    if (auto it = options.bonusActionsValues.find("rate"); it != options.bonusActionsValues.end())
        amount = std::to_string(it->second.amount);
    WrapStyle style;
    style.font = options.appFont;
    style.size = 28;
    style.color = {0, 0, 0};
    style.maxWidth = 0.68f * sw;
    auto message = place(panel,
                         textOverCopy(replaceAll(lang.get("rateText"), "XBONUSAMOUNTX", amount),
                                      style, {255, 255, 255}, 0.4f, 4, 0.7f),
                         {.name = "message"});
    scaleToBox(message.get(), 0.8f * sw, 190);
    message->y = -65;
    return message;
}

std::shared_ptr<CaptionButton> Rating::State::addButton(Group& panel, std::weak_ptr<State> weak,
                                                        const ButtonLook& look) const {
    ButtonSettings s;
    s.txt = lang.get(look.key);
    s.font = options.appFont;
    s.color = look.text;
    s.bgcolor = look.box;
    s.xWholeScaler = s.yWholeScaler = look.scale;
    // The state owns the prompt and the prompt its buttons, so a strong pointer here would close a
    // circle that keeps all of them alive.
    s.func = [weak = std::move(weak), choice = std::string(look.choice)] {
        if (auto st = weak.lock()) st->answer(choice);
    };
    return place(panel, createButton(s), {.name = look.key, .y = look.y});
}

Rating::Rating(std::filesystem::path documentsDir, Services& services, const Rules& rules,
               const Lang& texts, Group& layer)
    : state_(std::make_shared<State>(
          State{documentsDir / "r.cfg", services, rules, texts, layer, nullptr, 0})) {}

// The layer outlives this object, so a prompt left in it would stay on the screen with buttons
// that no longer answer.
Rating::~Rating() {
    if (state_->open()) state_->prompt->removeSelf();
}

void Rating::rateTheApp(const std::string& source) {
    state_->rate(source);
}

// With 9 stored and an interval of 10 the count becomes 10, but the file keeps 9 until the answer,
// so a run that ends without one asks again at the next call. An interval of 0 or less only
// counts; testing it first also keeps the remainder from dividing by zero. While a prompt is open,
// a call just stores its count.
void Rating::offerRating(int interval) {
    State& st = *state_;
    int count = readCount(st.file);
    if (count == -1) return;
    ++count;
    if (interval > 0 && count % interval == 0 && !st.open()) {
        st.promptCount = count;
        st.show(state_);
    } else {
        st.write(count);
    }
}

bool Rating::promptOpen() const {
    return state_->open();
}
std::shared_ptr<RatePrompt> Rating::prompt() const {
    return state_->open() ? state_->prompt : nullptr;
}
std::filesystem::path Rating::counterFile() const {
    return state_->file;
}

} // namespace orv
