#include "game/completed.h"

#include "content/lang.h"
#include "game/picture_button.h"
#include "platform/analytics/analytics.h"
#include "platform/services/services.h"
#include "sound/sound.h"
#include "storage/db.h"
#include "storage/options.h"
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
    g->plate = createTouchCancelPlate();
    g->plate->setSize(sw, sh - 40);
    g->plate->anchorX = 0.5f;
    g->plate->anchorY = 1;
    g->plate->x = cx;
    g->plate->y = sh + 24;
    g->insert(g->plate);

    g->hl = newGroup(g.get());
    g->hl->name = "hl";
    shadedText(g->hl.get(), lang.get("completed_category_headline"), 0, 0, rules.headlineFont, 44,
               {.dy = 4, .fill = 0.8f});
    g->hl->anchorChildren = true;
    g->hl->anchorX = g->hl->anchorY = 0.5f;
    g->hl->x = cx;
    g->hl->y = 140;
    scaleToBox(g->hl.get(), 0.9f * sw, std::nullopt);

    // The message: the wrap helper centres its lines on the screen around
    // the group's origin, first line just above it.
    g->txtg = newGroup(g.get());
    g->txtg->name = "txtg";
    WrapStyle style;
    style.font = rules.appFont;
    style.size = 28;
    style.maxWidth = 260;
    style.pitch = 36;
    style.color = {255, 255, 255};
    const auto message = shadedWrappedText(*g->txtg, lang.get("completed_category_full"), style,
                                           {.dy = 4, .alpha = 0.6f});
    for (const auto& part : {message.shade, message.txt})
        if (part) part->anchorChildren = false;
    g->txtg->y = 240;

    // The maker's other games. Without a link for this build (Android) the
    // button would lead nowhere, so it is not shown.
    CaptionStyle more;
    more.font = rules.headlineFont;
    more.size = 36;
    more.shadeDy = 3;
    more.shadeAlpha = 0.4f;
    more.dy = -4;
    more.maxWidth = 236;
    g->nextButton = completedButton("nextButton", "images/hintsmenu_button.png", 256, 64,
                                    lang.get("completed_category_full_button"), more);
    g->nextButton->x = cx;
    g->nextButton->y = g->nextButton->yy = 446;
    g->insert(g->nextButton);
    if (!rules.completedMoreAppsButtonLink) {
        g->nextButton->alpha = 0;
        g->nextButton->isVisible = false;
    } else {
        CompletedButton* next = g->nextButton.get();
        next->setTouchListener(
            [next, link = *rules.completedMoreAppsButtonLink](const TouchEvent& e) {
                return pressCompleted(e, *next, [link] {
                    openURL(link);
                    trackEvent("checkMoreApps", "completed");
                });
            });
    }

    CaptionStyle reset; // size 32 over a copy 2 lower, at most 220 wide
    reset.font = rules.headlineFont;
    g->resetButton = completedButton("resetButton", "images/button_orange.png", 248, 56,
                                     lang.get("completed_category_resetbutton"), reset);
    g->resetButton->xScale = g->resetButton->yScale = 0.8f;
    g->resetButton->x = cx;
    g->resetButton->y = g->resetButton->yy = 520;
    g->insert(g->resetButton);
    CompletedGroup* self = g.get();
    g->resetButton->setTouchListener([self](const TouchEvent& e) {
        CompletedButton& button = *self->resetButton;
        return pressCompleted(e, button, [self, &button] {
            // Keep this screen alive: the next question may slide it out.
            auto keep = self->shared_from_this();
            self->resetCategory();
            if (auto flow = self->opt.parentG.lock()) flow->nextQuestion();
            button.canClick = false;
        });
    });
    return g;
}

} // namespace orv
