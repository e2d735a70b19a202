#include "game/hint_menu.h"

#include "content/lang.h"
#include "game/info_menu.h"
#include "game/top_bar.h"
#include "platform/engine/engine.h"
#include "platform/stage/scroll_view.h"
#include "setup/layers.h"
#include "social/sharing.h"
#include "sound/sound.h"
#include "storage/db.h"
#include "storage/options.h"
#include "ui/place.h"
#include "ui/shaded_text.h"
#include "ui/text_layout.h"
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orv {

namespace {

constexpr float kPlateTop = 40;
constexpr float kSectionTop = 180; // the bonus section, from the top of the content (at least)
constexpr float kRowPitch = 64;
constexpr float kRowWidth = 240, kRowHeight = 64;
// A finger that moves this far up or down is scrolling, not tapping. Sideways
// never counts: the limit is wider than the screen.
constexpr float kDragY = 16, kDragX = 1600;

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

std::string rowLabel(const Lang& lang, const std::string& action) {
    const std::string text = lang.get("bonus_hint_headline_" + action);
    // Only the tweet's label names the game.
    return action == "twitter" ? replaceAll(text, "XTITLEX", lang.get("title")) : text;
}

// "+" and the amount, over a faint copy of the amount.
std::shared_ptr<Group> amountCaption(const Rules& rules, Group* parent, int amount, float left) {
    auto g = placeGroup(*parent, {.name = "amount"});
    auto plus = placeText(*g, "+", rules.headlineFont, 24, {.x = left, .anchor = Point{0, 0.5f}});
    const float numberLeft = left + plus->width();
    const auto number = shadedText(g.get(), std::to_string(amount), numberLeft, 0,
                                   rules.headlineFont, 28, {.dx = 2, .dy = 3, .alpha = 0.2f});
    number.shade->anchorX = number.txt->anchorX = 0;
    return g;
}

bool touchRow(HintShop& shop, BonusRow& row, const TouchEvent& e) {
    if (!row.canBeClicked) return true;
    // A small move keeps the row down; a drag hands the touch to the list.
    if (e.phase == TouchPhase::Moved) {
        if (std::fabs(e.y - e.yStart) > kDragY || std::fabs(e.x - e.xStart) > kDragX) {
            row.y = row.yy;
            if (auto view = row.scrollView.lock(); view && !view->isRemoved()) view->takeFocus(e);
        }
        return true;
    }
    const bool act = pressPhase(e, row, row.yy, 4);
    // Moves and the release come here even when the finger leaves the row.
    if (e.phase == TouchPhase::Began) setFocus(&row, e.id);
    if (act) {
        playButtonSound(shop.propertyBag());
        auto keep = std::static_pointer_cast<BonusRow>(row.shared_from_this());
        shop.getBonusHints(row.action, keep, row.amount, row.hint);
    }
    return true;
}

std::shared_ptr<Group> sectionHeadline(const Rules& rules, const Lang& lang, Group* parent) {
    auto g = placeGroup(*parent, {.name = "sectionHeadline"});
    const std::string text = lang.get("shop_subheadline_bonus");
    shadedText(g.get(), text, 0, 0, rules.headlineFont, 24, {.dx = 2, .dy = 2, .alpha = 0.1f})
        .txt->setFillColor(toColor(kHeadlineOrange));
    scaleToBox(g.get(), 260, std::nullopt);
    // Left-aligned 104 units left of the centre, its top at the section's top.
    applyPlace(*g, {.x = cx - 104, .y = 0, .anchor = kTopLeft});
    return g;
}

void hideBarCloseButton(const Layers& layers) {
    if (auto bar = topBar(layers)) bar->hideCloseButton();
}

// The dark plate that swallows every touch beneath, the menu's plate
// picture and the arrow that says the list scrolls.
void placeBackdrop(HintMenu& menu) {
    menu.blocker = place(menu, createTouchCancelPlate(), {.name = "blocker", .alpha = 0.6f});
    menu.plateImage =
        placeImage(menu, "images/shop_plate.png", sw, sh,
                   {.name = "plateImage", .x = 0, .y = kPlateTop, .anchor = kTopLeft});
    menu.scrollArrow = placeImage(menu, "images/shop_scrollarrow.png", 32, 424,
                                  {.name = "scrollArrow",
                                   .x = cx + 130,
                                   .y = kPlateTop + sh / 2,
                                   .scale = 0.8f,
                                   .alpha = 0.2f});
}

// The headline and the text of why the menu opened, at the top of the
// scrolled content. Returns where the bonus section starts.
float placeIntro(HintMenu& menu, const Rules& rules, const Lang& lang) {
    Group& content = menu.scrollView->content();
    // A drag anywhere scrolls, and the content reaches 100 below the window.
    auto behind = newRect(&content, sw / 2, (sh + 100) / 2, sw, sh + 100);
    applyPlace(*behind, {.name = "scrollPlate", .alpha = 0});
    behind->isHitTestable = true;

    const BuyMenuTexts keys = buyMenuTexts(menu.reason);
    const float size = rules.device.isTall ? 42 : 36;
    menu.headline = menuHeadline(rules, &content, lang.get(keys.headline), 120, size, 260);

    WrapStyle style;
    style.font = rules.appFont;
    style.size = std::floor(0.55f * size);
    style.color = {0, 0, 0};
    style.maxWidth = 260;
    style.pitch = std::floor(0.7f * size);
    // A text of two lines reaches past the section's usual top: the section
    // then starts below it rather than under it.
    float sectionTop = kSectionTop;
    if (auto text = autoWrappedText(lang.get(keys.text), style)) {
        menu.text = place(content, text, {.name = "text", .alpha = 0.7f});
        scaleToBox(text.get(), 260, 72);
        applyPlace(
            *text,
            {.x = cx, .y = menu.headline->contentBounds().yMax - 6, .anchor = Point{0.5f, 0}});
        sectionTop = std::max(sectionTop, text->contentBounds().yMax + 4);
    }
    return sectionTop;
}

// The bonus section: its headline over one row for each action offered.
void placeBonusSection(HintMenu& menu, float top, const std::vector<std::string>& actions,
                       HintShop& shop) {
    menu.bonusSection = placeGroup(menu.scrollView->content(), {.name = "bonusSection", .y = top});
    auto sub = sectionHeadline(shop.rules(), shop.lang(), menu.bonusSection.get());
    const Bounds sb = sub->childBounds();
    const float centreLine = sb.height() * sub->yScale / 2;
    for (size_t i = 0; i < actions.size(); ++i) {
        auto row = place(*menu.bonusSection, createBonusButton(actions[i], shop),
                         {.x = cx, .y = centreLine + 50 + kRowPitch * static_cast<float>(i)});
        row->yy = row->y;
        row->scrollView = menu.scrollView;
        menu.rows.push_back(row);
    }
}

} // namespace

BuyMenuTexts buyMenuTexts(BuyMenuReason reason) {
    switch (reason) {
    case BuyMenuReason::BombHint:
        return {"shopmenuheadline_emptybomb", "shopmenutext_emptybomb"};
    case BuyMenuReason::RevealHint:
        return {"shopmenuheadline_emptyreveal", "shopmenutext_emptyreveal"};
    case BuyMenuReason::TopBar:
    case BuyMenuReason::MainMenuButton:
        break;
    }
    return {"shopmenuheadline_general", "shopmenutext_general"};
}

BonusServicesHere bonusServicesHere(const Sharing& sharing) {
    return {sharing.canPostToFacebook(), sharing.canPostToTwitter(), sharing.canPostSMS()};
}

std::vector<std::string> offeredBonusActions(const std::vector<std::string>& configured,
                                             const BonusServicesHere& here) {
    std::vector<std::string> out;
    for (const auto& action : configured) {
        const bool works = action == "facebook"  ? here.facebook
                           : action == "twitter" ? here.twitter
                           : action == "sms"     ? here.sms
                                                 : true; // a link: the grant comes at the tap
        if (works) out.push_back(action);
    }
    return out;
}

BonusActionValue bonusActionValue(const Rules& rules, const std::string& action) {
    if (auto it = rules.bonusActionsValues.find(action); it != rules.bonusActionsValues.end())
        return it->second;
    return {HintKind::Reveal, 10};
}

void BonusRow::deactivate() {
    alpha = 0.4f;
    if (paysOnce) canBeClicked = false;
}

std::shared_ptr<BonusRow> createBonusButton(const std::string& action, HintShop& shop) {
    const Rules& rules = shop.rules();
    auto row = std::make_shared<BonusRow>();
    row->name = action;
    row->action = action;
    row->paysOnce = rules.releaseBuild;
    const BonusActionValue value = bonusActionValue(rules, action);
    row->hint = value.hint;
    row->amount = value.amount;
    row->xScale = row->yScale = 0.9f;

    row->plate = placeImage(*row, "images/hintsmenu_button_white.png", kRowWidth, kRowHeight,
                            {.name = "plate"});
    if (auto c = rules.bonusActionsColors.find(action);
        row->plate && c != rules.bonusActionsColors.end())
        row->plate->setFillColor(toColor(c->second));
    const float left = -kRowWidth / 2, right = kRowWidth / 2;
    const Place icon{.name = "icon", .x = left + 24};
    row->icon = placeImage(
        *row, std::string("images/shop_icon_") + hintCountName(row->hint) + ".png", 40, 40, icon);
    if (!row->icon) row->icon = placeImage(*row, "images/shop_icon_reveals.png", 40, 40, icon);
    row->amountTxt = amountCaption(rules, row.get(), row->amount, left + 48);
    row->arrow = placeImage(*row, "images/hintsmenu_plate_arrow_white.png", 20, 20,
                            {.name = "arrow", .x = right - 12});
    row->label =
        placeText(*row, rowLabel(shop.lang(), action), rules.headlineFont, 24, {.name = "label"});
    scaleToBox(row->label.get(), 122, std::nullopt);
    row->label->anchorX = 1; // right-aligned 10 units before the arrow's left edge
    row->label->x = right - 12 - 10 - 10;

    row->shouldHide = shop.db().isUnlocked("bonus_" + action);
    if (row->shouldHide) {
        row->alpha = 0.4f; // paid already: no touch handling at all
        return row;
    }
    HintShop* s = &shop;
    BonusRow* self = row.get();
    row->setTouchListener([s, self](const TouchEvent& e) { return touchRow(*s, *self, e); });
    return row;
}

void HintShop::showBuyMenu(BuyMenuReason reason) {
    if (buyMenuShown() || infoMenuShown(layers_) || !layers_.pg) return;
    if (auto bar = topBar(layers_)) bar->showCloseButton();

    auto menu = std::make_shared<HintMenu>();
    menu->name = "coinsAlert";
    menu->reason = reason;
    placeBackdrop(*menu);
    ScrollViewOptions view;
    menu->scrollView = newScrollView(menu.get(), view);
    const float sectionTop = placeIntro(*menu, rules_, lang_);
    // The rows close up over any that this machine cannot offer.
    placeBonusSection(
        *menu, sectionTop,
        offeredBonusActions(rules_.shopItems.bonus, bonusServicesHere(social_.sharing)), *this);

    HintMenu* self = menu.get();
    menu->layers = &layers_;
    menu->close = [self, layers = &layers_] {
        if (self->isRemoved()) return;
        // Kept alive to the end: close() may run from the menu's own handlers.
        auto keep = self->shared_from_this();
        self->removeSelf();
        hideBarCloseButton(*layers);
    };

    menu_ = menu;
    animateAlpha(menu, 200);
    layers_.pg->insert(menu);
}

void HintShop::closeBuyMenu() {
    closeMenu(menu_);
}

bool HintShop::buyMenuShown() const {
    const auto menu = menu_.lock();
    return menu && !menu->isRemoved();
}

} // namespace orv
