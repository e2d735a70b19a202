#include "game/completed.h"

#include "content/lang.h"
#include "game/picture_button.h"
#include "platform/analytics/analytics.h"
#include "platform/services/services.h"
#include "sound/sound.h"
#include "storage/db.h"
#include "storage/options.h"
#include "ui/place.h"
#include "ui/shaded_text.h"
#include "ui/text_layout.h"
#include "ui/widgets.h"

namespace orv {
namespace {

std::shared_ptr<CompletedButton> completedButton(const std::string& name, const std::string& file,
                                                 float w, float h, const std::string& text,
                                                 const CaptionStyle& style) {
    auto b = std::make_shared<CompletedButton>();
    b->name = name;
    dressPictureButton(*b, file, w, h, text, style);
    return b;
}

// The shared press; a button that can no longer click swallows touches.
bool pressCompleted(const TouchEvent& e, CompletedButton& b, const std::function<void()>& act) {
    if (!b.canClick) return true;
    if (pressPhase(e, b, b.yy, 4)) act();
    return true;
}

// The headline, squeezed to 90 % of the screen.
std::shared_ptr<Group> headline(Group& g, const Rules& rules, const Lang& lang) {
    auto hl = placeGroup(g, {.name = "hl", .x = cx, .y = 140, .anchor = kCentre});
    shadedText(hl.get(), lang.get("completed_category_headline"), 0, 0, rules.headlineFont, 44,
               {.dy = 4, .fill = 0.8f});
    scaleToBox(hl.get(), 0.9f * sw, std::nullopt);
    return hl;
}

// The message: the wrap helper centres its lines on the screen around the
// group's origin, first line just above it.
std::shared_ptr<Group> message(Group& g, const Rules& rules, const Lang& lang) {
    auto txtg = placeGroup(g, {.name = "txtg", .y = 240});
    WrapStyle style;
    style.font = rules.appFont;
    style.size = 28;
    style.maxWidth = 260;
    style.pitch = 36;
    style.color = {255, 255, 255};
    const auto lines = shadedWrappedText(*txtg, lang.get("completed_category_full"), style,
                                         {.dy = 4, .alpha = 0.6f});
    for (const auto& part : {lines.shade, lines.txt})
        if (part) part->anchorChildren = false;
    return txtg;
}

// The maker's other games. Without a link for this build (Android) the
// button would lead nowhere, so it is not shown.
std::shared_ptr<CompletedButton> moreGamesButton(Group& g, const Rules& rules, const Lang& lang) {
    CaptionStyle more;
    more.font = rules.headlineFont;
    more.size = 36;
    more.shadeDy = 3;
    more.shadeAlpha = 0.4f;
    more.dy = -4;
    more.maxWidth = 236;
    auto b = place(g,
                   completedButton("nextButton", "images/hintsmenu_button.png", 256, 64,
                                   lang.get("completed_category_full_button"), more),
                   {.x = cx, .y = 446});
    b->yy = b->y;
    if (!rules.completedMoreAppsButtonLink) {
        b->alpha = 0;
        b->isVisible = false;
        return b;
    }
    b->setTouchListener(
        [self = b.get(), link = *rules.completedMoreAppsButtonLink](const TouchEvent& e) {
            return pressCompleted(e, *self, [link] {
                openURL(link);
                trackEvent("checkMoreApps", "completed");
            });
        });
    return b;
}

// Plays the category again from its first word, once.
std::shared_ptr<CompletedButton> resetButton(CompletedGroup& g, const Rules& rules,
                                             const Lang& lang) {
    CaptionStyle reset; // size 32 over a copy 2 lower, at most 220 wide
    reset.font = rules.headlineFont;
    auto b = place(g,
                   completedButton("resetButton", "images/button_orange.png", 248, 56,
                                   lang.get("completed_category_resetbutton"), reset),
                   {.x = cx, .y = 520, .scale = 0.8f},
                   [self = &g](CompletedButton& button, const TouchEvent& e) {
                       return pressCompleted(e, button, [self, &button] {
                           // Keep this screen alive: the next question may slide it out.
                           auto keep = self->shared_from_this();
                           self->resetCategory();
                           if (auto flow = self->opt.parentG.lock()) flow->nextQuestion();
                           button.canClick = false;
                       });
                   });
    b->yy = b->y;
    return b;
}

} // namespace

void CompletedGroup::resetCategory() {
    trackEvent("categoryReset", "game");
    opt.features->db.updateScore(category, 1, true);
}

std::shared_ptr<Group> newCompletedGroup(const CompletedOptions& opt) {
    playFX(opt.features->propertyBag, "final_screen");
    trackEvent("completedGategory", "game");
    trackEvent("completedGategory_" + opt.category, "game");
    opt.features->db.unlock("completed_" + opt.category);

    auto g = std::make_shared<CompletedGroup>();
    g->name = "completed";
    g->category = opt.category;
    g->opt = opt;
    const Rules& rules = opt.features->rules;
    const Lang& lang = opt.features->lang;

    // Covers everything from 64 units below the top, so nothing of the
    // category screen beneath can be touched; the top bar stays free.
    g->plate =
        place(*g, createTouchCancelPlate(), {.x = cx, .y = sh + 24, .anchor = Point{0.5f, 1}});
    g->plate->setSize(sw, sh - 40);
    g->hl = headline(*g, rules, lang);
    g->txtg = message(*g, rules, lang);
    g->nextButton = moreGamesButton(*g, rules, lang);
    g->resetButton = resetButton(*g, rules, lang);
    return g;
}

} // namespace orv
