#include "game/tutorial.h"

#include "content/lang.h"
#include "game/question_screen.h"
#include "sound/sound.h"
#include "storage/options.h"
#include "ui/shaded_text.h"
#include "ui/text_layout.h"
#include "ui/widgets.h"

namespace orv {
namespace {

// Leaves the top 30 units free, so the top bar reads as usable.
constexpr float kPlateTop = 30;

} // namespace

const std::array<TutorialSlide, 5>& tutorialSlides() {
    static const std::array<TutorialSlide, 5> slides{{
        {{{cx, 400, -90}}, TextAnchor::TopCentre, cx, 430, 200},
        {{{cx, 436, 90}}, TextAnchor::BottomCentre, cx, 420, 200},
        // toward the two hint buttons
        {{{cx, 380, 90}, {260, 380, 50}}, TextAnchor::BottomCentre, cx, 360, 200},
        // toward the two ask-friends buttons
        {{{260, 210, 0}, {60, 210, 180}}, TextAnchor::Centre, cx, cy - 70, 140},
        {{{260, 120, -60}}, TextAnchor::Centre, cx, cy - 60, 200},
    }};
    return slides;
}

void Tutorial::showSlide(int n) {
    if (slide) slide->removeSelf();
    current = n;
    const TutorialSlide& row = tutorialSlides()[static_cast<size_t>(n - 1)];
    slide = newGroup(this);
    slide->name = "slide";
    for (const auto& a : row.arrows) {
        if (auto arrow = newImage(slide.get(), "images/tutorial_arrow.png", 32, 32)) {
            arrow->name = "arrow";
            arrow->x = a.x;
            arrow->y = a.y;
            arrow->rotation = a.rotation;
        }
    }

    WrapStyle style;
    style.font = font;
    style.size = 24;
    style.maxWidth = row.maxWidth;
    style.pitch = 24;
    const std::string text = lang->get("tutorial_text_" + std::to_string(n));
    auto pair = newGroup(slide.get());
    pair->name = "text";
    style.color = {255, 255, 255};
    const auto lines = shadedWrappedText(*pair, text, style, {.alpha = 0.8f});
    for (const auto& part : {lines.shade, lines.txt})
        if (part) part->anchorChildren = false;
    scaleToBox(pair.get(), row.maxWidth, std::nullopt);
    pair->anchorChildren = true;
    pair->anchorX = pair->anchorY = 0.5f;
    pair->anchorX = 0.5f;
    pair->anchorY = row.anchor == TextAnchor::TopCentre      ? 0.0f
                    : row.anchor == TextAnchor::BottomCentre ? 1.0f
                                                             : 0.5f;
    pair->x = row.x;
    pair->y = row.y;

    // Pops about the centre of its own box, everything staying in place.
    const Bounds b = slide->childBounds();
    slide->anchorChildren = true;
    slide->anchorX = slide->anchorY = 0.5f;
    slide->x = (b.xMin + b.xMax) / 2;
    slide->y = (b.yMin + b.yMax) / 2;
    animateAlpha(slide, 200);
    popEffect(slide);
}

void QuestionGroup::showTutorial() {
    if (tut) tut->removeSelf();
    auto t = std::make_shared<Tutorial>();
    t->name = "tut";
    t->font = rules().appFont;
    t->settings = &propertyBag();
    t->lang = &texts();
    tut = t;
    insert(t);

    t->plate = newRect(t.get(), 0, 0, sw, sh);
    t->plate->anchorX = t->plate->anchorY = 0;
    t->plate->x = 0;
    t->plate->y = kPlateTop;
    t->plate->setFillColor(Color{0, 0, 0, 140.0f / 255.0f});
    t->plate->isHitTestable = true;
    Tutorial* self = t.get();
    t->plate->setTouchListener([self](const TouchEvent& e) {
        if (self->closing || e.phase != TouchPhase::Began) return true;
        playFX(*self->settings, "pop_effect");
        if (self->current < 5) {
            self->showSlide(self->current + 1);
            return true;
        }
        self->closing = true;
        Tween out;
        out.time = 400;
        out.alpha = 0;
        std::weak_ptr<DisplayObject> weak = self->shared_from_this();
        out.onComplete = [weak] {
            auto o = weak.lock();
            if (!o) return;
            if (auto* q = dynamic_cast<QuestionGroup*>(o->parent()); q && q->tut == o)
                q->tut.reset();
            o->removeSelf();
        };
        transitionTo(self->shared_from_this(), out);
        return true;
    });

    animateAlpha(t, 200);
    t->showSlide(1);
}

} // namespace orv
