#include "social/rating.h"

#include "content/lang.h"
#include "platform/analytics/analytics.h"
#include "platform/base/files.h"
#include "platform/services/services.h"
#include "platform/time/random.h"
#include "social/rate_prompt.h"
#include "storage/options.h"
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

    [[nodiscard]] bool open() const { return prompt && !prompt->isRemoved(); }

    void write(int count) const {
        // Nothing to do on failure: the next call counts from what is there.
        (void)writeFileAtomic(file, std::to_string(count));
    }

    void rate(const std::string& source) {
        trackEvent("rateOpened", "rate");
        trackEvent("rateOpened_" + source, "rate");
        const bool popup = services.composers && services.composers->showRatingPopup(options.appId);
        if (!popup && services.links) services.links->open(options.rateLink);
    }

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
};

void Rating::State::show(const std::shared_ptr<State>& self) {
    auto p = std::make_shared<RatePrompt>();
    p->name = "ratePrompt";
    layer.insert(p);

    p->fade = newImage(p.get(), "k_promo/fade.png", sw, sh);
    if (p->fade) {
        p->fade->name = "fade";
        p->fade->x = cx;
        p->fade->y = cy;
        p->fade->isHitTestable = true; // swallows touches from the first frame
        p->fade->setTouchListener([](const TouchEvent&) { return true; });
        animateAlpha(p->fade, 300, 0.5f, 0);
    }

    p->panel = newGroup(p.get());
    p->panel->name = "panel";
    p->plate = newImage(p->panel.get(), "k_infoscreen/infoplate.png", sw, sh);
    if (p->plate) p->plate->name = "plate";

    p->headline = newGroup(p->panel.get());
    p->headline->name = "headline";
    auto headline = newText(p->headline.get(), makeUppercase(lang.get("rateHeadline")), 0, -160,
                            options.appFont, 28);
    headline->setFillColor(Color{0, 0, 0, 1});
    headline->name = "text";
    scaleToBox(p->headline.get(), 0.6f * sw, std::nullopt);

    // The bonus the rate action is configured with, should the text quote it.
    std::string amount = "0";
    if (auto it = options.bonusActionsValues.find("rate"); it != options.bonusActionsValues.end())
        amount = std::to_string(it->second.amount);
    WrapStyle style;
    style.font = options.appFont;
    style.size = 28;
    style.color = {0, 0, 0};
    style.maxWidth = 0.68f * sw;
    p->message = textOverCopy(replaceAll(lang.get("rateText"), "XBONUSAMOUNTX", amount), style,
                              {255, 255, 255}, 0.4f, 4, 0.7f);
    p->message->name = "message";
    p->panel->insert(p->message);
    scaleToBox(p->message.get(), 0.8f * sw, 190);
    p->message->y = -65;

    std::weak_ptr<State> weak = self;
    auto button = [&](const char* key, const char* choice, RgbColor text, RgbColor box, float scale,
                      float y) {
        ButtonSettings s;
        s.txt = lang.get(key);
        s.font = options.appFont;
        s.color = text;
        s.bgcolor = box;
        s.xWholeScaler = s.yWholeScaler = scale;
        const std::string c = choice;
        s.func = [weak, c] {
            if (auto st = weak.lock()) st->answer(c);
        };
        auto b = createButton(s);
        b->name = key;
        b->y = y;
        p->panel->insert(b);
        return b;
    };
    p->rateBtn = button("rateBtn", "rate", {255, 255, 255}, {255, 155, 0}, 0.5f, 45);
    p->notNowBtn = button("rateNotNow", "no", {200, 200, 200}, {55, 55, 55}, 0.4f, 45 + 66);
    p->neverBtn = button("rateNever", "never", {180, 180, 180}, {55, 55, 55}, 0.3f, 45 + 66 + 54);

    trackEvent("rate_display", "promo");

    // Dropped from above, turning upright, then a little bounce.
    p->panel->x = cx;
    p->panel->y = -2 * p->panel->height();
    p->panel->rotation = static_cast<float>(randomInt(-39, 40));
    // Each step starts from where the one before it ended.
    struct Step {
        double delay, time;
        Easing easing;
        float y;
    };
    for (const Step& step :
         {Step{0, 600, easing::inQuad, cy}, Step{600, 100, easing::outQuad, cy - 20},
          Step{700, 75, easing::inQuad, cy}}) {
        Tween t;
        t.delay = step.delay;
        t.time = step.time;
        t.easing = step.easing;
        t.y = step.y;
        if (step.delay == 0) t.rotation = 0;
        transitionTo(p->panel, t);
    }
    prompt = p;
}

Rating::Rating(std::filesystem::path documentsDir, Services& services, const Rules& rules,
               const Lang& texts, Group& layer)
    : state_(std::make_shared<State>(
          State{documentsDir / "r.cfg", services, rules, texts, layer, nullptr, 0})) {}

Rating::~Rating() {
    if (state_->open()) state_->prompt->removeSelf();
}

void Rating::rateTheApp(const std::string& source) {
    state_->rate(source);
}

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
