#include "game/tutorial.h"

#include "content/lang.h"
#include "game/question_screen.h"
#include "game/screen_features.h"
#include "game/top_bar.h"
#include "sound/sound.h"
#include "storage/options.h"
#include "ui/place.h"
#include "ui/shaded_text.h"
#include "ui/text_layout.h"
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace orv {
namespace {

// Leaves the top 30 units free, so the top bar reads as usable.
constexpr float kPlateTop = 30;
constexpr float kArrowSize = 32;
// The arrow picture's tip lies this far right of its centre (it points right).
constexpr float kTipReach = 13.4f;
// How far an arrow's tip reaches into a hint button: onto its face, the
// arrow staying clear of the answer row just above.
constexpr float kIntoButton = 14;
// The arrow at the hints icon stops this far below the bar, which lies above
// the tutorial and would hide its tip.
constexpr float kBelowBar = 2;
constexpr float kPi = 3.14159265358979f;

Point direction(float rotation) {
    const float r = rotation * kPi / 180.0f;
    return {std::cos(r), std::sin(r)};
}

// The box of a hint button's picture where the button rests (a periodic pop
// scales it about its centre), in the frame of `frame`.
std::optional<Bounds> restingBox(const HintButton& b, const DisplayObject& frame) {
    const auto* row = b.parent();
    if (!row || !b.img) return std::nullopt;
    const float hw = b.img->width() / 2, hh = b.img->height() / 2;
    const Point a = frame.contentToLocal(row->localToContent(b.x - hw, b.yy - hh).x,
                                         row->localToContent(b.x - hw, b.yy - hh).y);
    const Point z = frame.contentToLocal(row->localToContent(b.x + hw, b.yy + hh).x,
                                         row->localToContent(b.x + hw, b.yy + hh).y);
    return Bounds{std::min(a.x, z.x), std::min(a.y, z.y), std::max(a.x, z.x), std::max(a.y, z.y)};
}

} // namespace

const std::array<TutorialSlide, 5>& tutorialSlides() {
    static const std::array<TutorialSlide, 5> slides{{
        {{{cx, 400, -90}}, TextAnchor::TopCentre, cx, 430, 200},
        {{{cx, 436, 90}}, TextAnchor::BottomCentre, cx, 420, 200},
        // toward the two hint buttons
        {{{cx, 380, 90, ArrowTarget::RevealButton}, {260, 380, 50, ArrowTarget::BombButton}},
         TextAnchor::BottomCentre,
         cx,
         360,
         200},
        // toward the two ask-friends buttons
        {{{260, 210, 0}, {60, 210, 180}}, TextAnchor::Centre, cx, cy - 70, 140, true},
        // toward the hints icon on the bar
        {{{260, 120, -60, ArrowTarget::HintsIcon}}, TextAnchor::Centre, cx, cy - 60, 200},
    }};
    return slides;
}

std::vector<int> tutorialSlideNumbers(bool android) {
    std::vector<int> out;
    for (size_t i = 0; i < tutorialSlides().size(); ++i)
        if (!(android && tutorialSlides()[i].needsAskFriends))
            out.push_back(static_cast<int>(i) + 1);
    return out;
}

Point tutorialArrowTip(float x, float y, float rotation) {
    const Point u = direction(rotation);
    return {x + u.x * kTipReach, y + u.y * kTipReach};
}

std::optional<int> Tutorial::nextSlide() const {
    const auto at = std::find(order.begin(), order.end(), current);
    if (at == order.end() || at + 1 == order.end()) return std::nullopt;
    return *(at + 1);
}

TutorialArrow Tutorial::placed(const TutorialArrow& arrow) const {
    const Point u = direction(arrow.rotation);
    const auto centreFor = [&](Point tip) {
        TutorialArrow out = arrow;
        out.x = tip.x - u.x * kTipReach;
        out.y = tip.y - u.y * kTipReach;
        return out;
    };
    auto* q = dynamic_cast<QuestionGroup*>(parent());
    if (!q || arrow.target == ArrowTarget::None) return arrow;

    if (arrow.target == ArrowTarget::HintsIcon) {
        // The bar is not part of the screen: its place on the stage is its
        // place over the screen at rest, which covers the stage.
        auto bar = q->opt.features ? topBar(q->opt.features->layers) : nullptr;
        if (!bar || !bar->shopIcon || !bar->barImg || u.y >= 0) return arrow;
        const Bounds icon = bar->shopIcon->contentBounds();
        const Point c{(icon.xMin + icon.xMax) / 2, (icon.yMin + icon.yMax) / 2};
        // Aimed at the icon's centre, the tip just below the bar.
        const float t = (bar->barImg->contentBounds().yMax + kBelowBar - c.y) / -u.y;
        return centreFor({c.x - u.x * t, c.y - u.y * t});
    }

    if (!q->hg) return arrow;
    const HintKind kind =
        arrow.target == ArrowTarget::RevealButton ? HintKind::Reveal : HintKind::Bomb;
    const auto it = q->hg->hintButtons.find(kind);
    if (it == q->hg->hintButtons.end() || !it->second) return arrow;
    const auto box = restingBox(*it->second, *this);
    if (!box) return arrow;
    // Aimed at the button's centre, the tip on its face.
    const Point c{(box->xMin + box->xMax) / 2, (box->yMin + box->yMax) / 2};
    const float sx = std::abs(u.x) > 1e-4f ? box->width() / 2 / std::abs(u.x) : 1e9f;
    const float sy = std::abs(u.y) > 1e-4f ? box->height() / 2 / std::abs(u.y) : 1e9f;
    const float toEdge = std::min(sx, sy);
    const float back = toEdge - std::min(kIntoButton, toEdge);
    return centreFor({c.x - u.x * back, c.y - u.y * back});
}

void Tutorial::showSlide(int n) {
    if (slide) slide->removeSelf();
    current = n;
    const TutorialSlide& row = tutorialSlides()[static_cast<size_t>(n - 1)];
    slide = placeGroup(*this, {.name = "slide"});
    for (const auto& wanted : row.arrows) {
        const TutorialArrow a = placed(wanted);
        if (auto arrow = placeImage(*slide, "images/tutorial_arrow.png", kArrowSize, kArrowSize,
                                    {.name = "arrow", .x = a.x, .y = a.y}))
            arrow->rotation = a.rotation;
    }

    WrapStyle style;
    style.font = font;
    style.size = 24;
    style.maxWidth = row.maxWidth;
    style.pitch = 24;
    const std::string text = lang->get("tutorial_text_" + std::to_string(n));
    auto pair = placeGroup(*slide, {.name = "text"});
    style.color = {255, 255, 255};
    const auto lines = shadedWrappedText(*pair, text, style, {.alpha = 0.8f});
    for (const auto& part : {lines.shade, lines.txt})
        if (part) part->anchorChildren = false;
    scaleToBox(pair.get(), row.maxWidth, std::nullopt);
    const float textAnchorY = row.anchor == TextAnchor::TopCentre      ? 0.0f
                              : row.anchor == TextAnchor::BottomCentre ? 1.0f
                                                                       : 0.5f;
    applyPlace(*pair, {.x = row.x, .y = row.y, .anchor = Point{0.5f, textAnchorY}});

    // A dark plate under the text, as the info texts have, so it reads over
    // whatever lies beneath (the white keyboard tiles, the photos).
    const Bounds cb = pair->childBounds();
    const float w = cb.width() * pair->xScale, h = cb.height() * pair->yScale;
    auto plateUnder = createInfoPlate(w, h);
    applyPlace(*plateUnder, {.name = "textPlate",
                             .x = pair->x - (pair->anchorX - 0.5f) * w,
                             .y = pair->y - (pair->anchorY - 0.5f) * h});
    for (size_t i = 0; i < slide->numChildren(); ++i)
        if (slide->child(i) == pair) {
            slide->insert(i, plateUnder);
            break;
        }

    // Pops about the centre of its own box, everything staying in place.
    const Bounds b = slide->childBounds();
    applyPlace(*slide, {.x = (b.xMin + b.xMax) / 2, .y = (b.yMin + b.yMax) / 2, .anchor = kCentre});
    animateAlpha(slide, 200);
    popEffect(slide);
}

namespace {

// A tap on the plate: the next slide, or the tutorial fades out after the last.
bool tapPlate(Tutorial& t, const TouchEvent& e) {
    if (t.closing || e.phase != TouchPhase::Began) return true;
    playFX(*t.settings, "pop_effect");
    if (const auto next = t.nextSlide()) {
        t.showSlide(*next);
        return true;
    }
    t.closing = true;
    Tween out;
    out.time = 400;
    out.alpha = 0;
    std::weak_ptr<DisplayObject> weak = t.shared_from_this();
    out.onComplete = [weak] {
        auto o = weak.lock();
        if (!o) return;
        if (auto* q = dynamic_cast<QuestionGroup*>(o->parent()); q && q->tut == o) q->tut.reset();
        o->removeSelf();
    };
    transitionTo(t.shared_from_this(), out);
    return true;
}

} // namespace

void QuestionGroup::showTutorial() {
    if (tut) tut->removeSelf();
    auto t = std::make_shared<Tutorial>();
    t->name = "tut";
    t->font = rules().appFont;
    t->settings = &propertyBag();
    t->lang = &texts();
    t->order = tutorialSlideNumbers(rules().device.isAndroid);
    tut = t;
    insert(t);

    // A tap anywhere on the dark plate shows the next slide, or ends.
    t->plate = newRect(t.get(), 0, 0, sw, sh);
    t->plate->setFillColor(Color{0, 0, 0, 140.0f / 255.0f});
    t->plate->isHitTestable = true;
    Tutorial* self = t.get();
    applyPlace(*t->plate,
               {.x = 0, .y = kPlateTop, .anchor = kTopLeft, .onTouch = [self](const TouchEvent& e) {
                    return tapPlate(*self, e);
                }});

    animateAlpha(t, 200);
    t->showSlide(t->order.front());
}

} // namespace orv
