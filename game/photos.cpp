/*
 * Lays out a question's four photos, slightly tilted and in shuffled cells, with the level badge
 * in their middle. A tap enlarges a photo to the centre of the screen over a dark plate, and
 * another tap sends it home. touchPhoto decides by Photo::isShown and starts separate tweens for
 * photo, caption and plate; the handle of each is kept, so that a new tween first cancels the one
 * before. Stacking order matters throughout: the plate must come above the other photos but below
 * the chosen one, and the badge returns to the front after the photo has landed.
 */
#include "game/photos.h"

#include "content/lang.h"
#include "game/question_screen.h"
#include "platform/time/random.h"
#include "platform/time/timer.h"
#include "sound/sound.h"
#include "storage/options.h"
#include "ui/place.h"
#include "ui/shaded_text.h"
#include "ui/text_layout.h"
#include "ui/widgets.h"

#include <optional>

namespace orv {

namespace {

constexpr double kShowMs = 400; // imgShowAniTime
constexpr float kCell = 150;
constexpr float kImg = 120;

// Cell centres: upper left, upper right, lower left, lower right.
Point cellCentre(int cell) {
    // Cells count from 1, odd ones on the left. The centres are 150 apart both ways, the size of a
    // frame, so cell 3 is at (cx - 75, 290).
    const float x = (cell == 1 || cell == 3) ? cx - 75 : cx + 75;
    const float y = cell <= 2 ? 140 : 290;
    return {x, y};
}

std::string creditLine(const std::vector<Credit>& credits, size_t i, const Lang& lang) {
    std::string name = "Photoname", site = "Photosite";
    bool adapted = false;
    if (i < credits.size()) {
        if (!credits[i].name.empty()) name = credits[i].name;
        if (!credits[i].site.empty()) site = credits[i].site;
        adapted = credits[i].adapted;
    }
    return creditCaption(name, site, adapted, lang);
}

std::shared_ptr<CreditCaption> createCaption(Photo& photo, const std::string& line,
                                             const std::string& font) {
    // Centred on the photo, 4 units above its lower edge.
    auto c = place(photo, std::make_shared<CreditCaption>(),
                   {.name = "info", .x = 0, .y = -4 + kImg / 2 - 4, .scale = 0.5f, .alpha = 0});
    // At the caption's half scale the plate is 120 wide, as wide as the photo; when the photo
    // doubles it shows at its full 240. The text's limit of 236 leaves 2 units on either side.
    c->plate = newRect(c.get(), 0, 0, 240, 20);
    c->plate->setFillColor(Color::rgb255(0, 0, 0, 140.0f / 255.0f));
    c->txt = placeText(*c, line, font, 10, {.name = "credit"});
    scaleToBox(c->txt.get(), 236, std::nullopt);
    return c;
}

void movePhoto(Photo& p, Tween t) {
    // Two tweens on the same position and scale would pull against each other, so the running one
    // goes first.
    cancelTransition(p.transition);
    p.transition =
        transitionTo(std::static_pointer_cast<Photo>(p.shared_from_this()), std::move(t));
}

void fadeCaption(Photo& p, float to) {
    if (!p.info) return;
    cancelTransition(p.infoTransition);
    Tween t;
    t.time = kShowMs;
    t.easing = easing::outQuad;
    t.alpha = to;
    p.infoTransition = transitionTo(p.info, t);
}

void fadePlate(PhotoGroup& g, float to) {
    if (!g.imgFade) return;
    cancelTransition(g.fadeTransition);
    Tween t;
    t.time = kShowMs;
    t.alpha = to;
    g.fadeTransition = transitionTo(g.imgFade, t);
}

bool touchPhoto(const std::weak_ptr<QuestionGroup>& weakQ, Photo& p, const TouchEvent& e) {
    auto q = weakQ.lock();
    if (!q || !q->imgG) return true;
    PhotoGroup& g = *q->imgG;
    if (!p.isShown) {
        if (pressPhase(e, p, p.yy, 4)) {
            playFX(q->propertyBag(), "photo_flick");
            // Changed as the movement starts, not when it ends, so a tap on a photo still growing
            // already sends it back.
            p.isShown = true;
            // The photo may still be bouncing home from its last showing; it is stopped and set on
            // its home place before it grows.
            cancelTransition(p.transition);
            p.x = p.xx;
            p.y = p.yy;
            // The order counts: the plate covers the other photos, then the chosen photo goes over
            // the plate, then the whole group over its siblings.
            if (g.imgFade) g.imgFade->toFront();
            p.toFront();
            g.toFront();
            fadePlate(g, 1);
            Tween t;
            t.time = kShowMs;
            t.easing = easing::outQuad;
            t.x = cx;
            t.y = cy;
            t.rotation = 0;
            t.xScale = t.yScale = 2;
            t.alpha = 1;
            movePhoto(p, t);
            fadeCaption(p, 1);
        }
        return true;
    }
    // Putting the photo back needs only the release; the other phases are swallowed.
    if (e.phase != TouchPhase::Ended) return true;
    playFX(q->propertyBag(), "photo_flick");
    fadePlate(g, 0);
    Tween t;
    t.time = kShowMs;
    t.easing = easing::outBounce;
    t.x = p.xx;
    t.y = p.yy;
    t.rotation = static_cast<float>(p.rrot);
    t.xScale = t.yScale = 1;
    // Raised only after the landing, so the returning photo passes over the badge. `hg` needs
    // raising too, because enlarging brought the whole photo group to the front. The question may
    // be gone by then, hence the weak pointer.
    t.onComplete = [weakQ] {
        auto q2 = weakQ.lock();
        if (!q2 || q2->isRemoved()) return;
        if (q2->imgG && q2->imgG->lvl) q2->imgG->lvl->toFront();
        if (q2->hg) q2->hg->toFront();
    };
    movePhoto(p, t);
    fadeCaption(p, 0);
    p.isShown = false;
    return true;
}

// `i` (1 to 4) picks the picture file and, less one, the credit; `cell` picks only the place.
std::shared_ptr<Photo> createPhoto(QuestionGroup& q, PhotoGroup& g, int i, int cell) {
    // The question owns the photo group, so a strong pointer in a photo's handler would close a
    // cycle and keep them all alive.
    std::weak_ptr<QuestionGroup> weakQ = q.self();
    auto p =
        place(g, std::make_shared<Photo>(), {.name = "photo"},
              [weakQ](Photo& photo, const TouchEvent& e) { return touchPhoto(weakQ, photo, e); });
    p->plate = placeImage(*p, "images/image_plate.png", kCell, kCell, {.name = "plate"});
    // The photo a little above the frame's centre; a word without its photos
    // shows the stand-in ones.
    const std::string n = std::to_string(i);
    const Place photoAt{.name = "img", .x = 0, .y = -4};
    p->img = placeImage(*p, "content/" + q.category + "/" + q.wordKey + "/" + n + ".jpg", kImg,
                        kImg, photoAt);
    if (!p->img)
        p->img = placeImage(*p, "content/medium/horsemedium/" + n + ".jpg", kImg, kImg, photoAt);
    const Point at = cellCentre(cell);
    p->cell = cell;
    p->x = p->xx = at.x;
    p->y = p->yy = at.y;
    // The tilt is kept so that the photo returns to the same angle after being shown upright.
    p->rrot = static_cast<int>(randomInt(-4, 4));
    p->rotation = static_cast<float>(p->rrot);
    p->info = createCaption(*p, creditLine(q.creditName, static_cast<size_t>(i - 1), q.texts()),
                            q.rules().photoByLineFont);
    return p;
}

std::shared_ptr<LevelBadge> createBadge(QuestionGroup& q, PhotoGroup& g) {
    const Lang& lang = q.texts();
    // The rows are centred at 140 and 290, so 210 lies 5 units above the midpoint between them.
    auto b = place(g, std::make_shared<LevelBadge>(), {.name = "lvl", .x = cx, .y = 210});
    b->star = newImage(b.get(), "images/level_star.png", 70, 70);
    // Each text over its black copy, two units lower; `squeezeTo` narrows
    // both alike.
    const auto pair = [&](const std::string& text, float y, float size,
                          std::optional<float> squeezeTo = std::nullopt) {
        auto [shadow, front] =
            shadedText(b.get(), text, 0, y, q.rules().headlineFont, size, {.alpha = 0.5f});
        if (squeezeTo && front->width() > *squeezeTo) {
            // One factor for both texts, measured on the front one, keeps the shadow aligned: a
            // caption 27 wide gets 18 / 27, about 0.67. Height shrinks too, so the letters keep
            // their shape.
            const float k = *squeezeTo / front->width();
            for (auto* t : {shadow.get(), front.get()})
                t->xScale = t->yScale = k;
        }
        return front;
    };
    // The star is narrow where "LEVEL" sits: longer words are squeezed to its
    // width there so that no letter sticks out onto the photos.
    constexpr float kStarWidthAtCaption = 18;
    b->caption = pair(makeUppercase(lang.get("level")), -18, 12, kStarWidthAtCaption);
    b->caption->name = "levelCaption";
    b->number = pair(std::to_string(q.level), 2, 28);
    b->number->name = "levelNumber";
    // Hidden until the timer shows it with a pop after 400 ms. The timer can outlast the badge, so
    // it holds a weak pointer and also checks for removal.
    b->isVisible = false;
    std::weak_ptr<LevelBadge> weak = b;
    timerManager().create("", 400, [weak] {
        auto badge = weak.lock();
        if (!badge || badge->isRemoved()) return;
        badge->isVisible = true;
        popEffect(badge);
    });
    return b;
}

} // namespace

std::shared_ptr<PhotoGroup> createPhotos(QuestionGroup& q) {
    auto g = std::make_shared<PhotoGroup>();
    g->name = "imgG";
    // Added first, so it starts out beneath the photos.
    g->imgFade = newRect(g.get(), 0, 0, sw, sh * 1.4f);
    applyPlace(*g->imgFade, {.name = "imgFade",
                             .x = 0,
                             .y = 0,
                             .anchor = kTopLeft,
                             .alpha = 0,
                             .onTouch = [](const TouchEvent&) { return true; }});
    // The colour is itself see-through, so even at alpha 1 the other photos remain dimly visible.
    g->imgFade->setFillColor(Color::rgb255(0, 0, 0, 180.0f / 255.0f));

    // Photo numbers stay in order and only the places are shuffled: with {3, 1, 4, 2}, photo 1
    // goes to the lower left.
    std::vector<int> cells = {1, 2, 3, 4};
    (void)tableShuffle(&cells);
    for (int i = 1; i <= 4; ++i)
        g->imgs[static_cast<size_t>(i - 1)] =
            createPhoto(q, *g, i, cells[static_cast<size_t>(i - 1)]);

    // Added last, so the badge lies over the inner corners of the photos.
    g->lvl = createBadge(q, *g);
    return g;
}

} // namespace orv
