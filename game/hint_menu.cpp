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
    auto g = newGroup(parent);
    g->name = "amount";
    auto plus = newText(g.get(), "+", 0, 0, rules.headlineFont, 24);
    plus->anchorX = 0;
    plus->x = left;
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
    auto g = newGroup(parent);
    g->name = "sectionHeadline";
    const std::string text = lang.get("shop_subheadline_bonus");
    shadedText(g.get(), text, 0, 0, rules.headlineFont, 24, {.dx = 2, .dy = 2, .alpha = 0.1f})
        .txt->setFillColor(toColor(kHeadlineOrange));
    scaleToBox(g.get(), 260, std::nullopt);
    // Left-aligned 104 units left of the centre, its top at the section's top.
    g->anchorChildren = true;
    g->anchorX = g->anchorY = 0;
    g->x = cx - 104;
    g->y = 0;
    return g;
}

void hideBarCloseButton(const Layers& layers) {
    if (auto bar = topBar(layers)) bar->hideCloseButton();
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

    row->plate = newImage(row.get(), "images/hintsmenu_button_white.png", kRowWidth, kRowHeight);
    if (row->plate) {
        row->plate->name = "plate";
        if (auto c = rules.bonusActionsColors.find(action); c != rules.bonusActionsColors.end())
            row->plate->setFillColor(toColor(c->second));
    }
    const float left = -kRowWidth / 2, right = kRowWidth / 2;
    row->icon = newImage(
        row.get(), std::string("images/shop_icon_") + hintCountName(row->hint) + ".png", 40, 40);
    if (!row->icon) row->icon = newImage(row.get(), "images/shop_icon_reveals.png", 40, 40);
    if (row->icon) {
        row->icon->name = "icon";
        row->icon->x = left + 24;
    }
    row->amountTxt = amountCaption(rules, row.get(), row->amount, left + 48);

    row->arrow = newImage(row.get(), "images/hintsmenu_plate_arrow_white.png", 20, 20);
    if (row->arrow) {
        row->arrow->name = "arrow";
        row->arrow->x = right - 12;
    }
    row->label = newText(row.get(), rowLabel(shop.lang(), action), 0, 0, rules.headlineFont, 24);
    row->label->name = "label";
    scaleToBox(row->label.get(), 122, std::nullopt);
    row->label->anchorX = 1;
    row->label->x = right - 12 - 10 - 10; // 10 units before the arrow's left edge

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
    const Lang& lang = lang_;
    if (buyMenuShown() || infoMenuShown(layers_) || !layers_.pg) return;
    if (auto bar = topBar(layers_)) bar->showCloseButton();

    auto menu = std::make_shared<HintMenu>();
    menu->name = "coinsAlert";
    menu->reason = reason;
    menu->blocker = createTouchCancelPlate();
    menu->blocker->name = "blocker";
    menu->blocker->alpha = 0.6f;
    menu->insert(menu->blocker);

    menu->plateImage = newImage(menu.get(), "images/shop_plate.png", sw, sh);
    if (menu->plateImage) {
        menu->plateImage->name = "plateImage";
        menu->plateImage->anchorX = menu->plateImage->anchorY = 0;
        menu->plateImage->x = 0;
        menu->plateImage->y = kPlateTop;
    }
    menu->scrollArrow = newImage(menu.get(), "images/shop_scrollarrow.png", 32, 424);
    if (menu->scrollArrow) {
        menu->scrollArrow->name = "scrollArrow";
        menu->scrollArrow->xScale = menu->scrollArrow->yScale = 0.8f;
        menu->scrollArrow->alpha = 0.2f;
        menu->scrollArrow->x = cx + 130;
        menu->scrollArrow->y = kPlateTop + sh / 2;
    }

    ScrollViewOptions view;
    menu->scrollView = newScrollView(menu.get(), view);
    Group& content = menu->scrollView->content();
    // A drag anywhere scrolls, and the content reaches 100 below the window.
    auto behind = newRect(&content, sw / 2, (sh + 100) / 2, sw, sh + 100);
    behind->name = "scrollPlate";
    behind->alpha = 0;
    behind->isHitTestable = true;

    const BuyMenuTexts keys = buyMenuTexts(reason);
    const float size = rules_.device.isTall ? 42 : 36;
    menu->headline = menuHeadline(rules_, &content, lang.get(keys.headline), 120, size, 260);

    WrapStyle style;
    style.font = rules_.appFont;
    style.size = std::floor(0.55f * size);
    style.color = {0, 0, 0};
    style.maxWidth = 260;
    style.pitch = std::floor(0.7f * size);
    menu->text = autoWrappedText(lang.get(keys.text), style);
    if (menu->text) {
        menu->text->name = "text";
        menu->text->alpha = 0.7f;
        content.insert(menu->text);
        scaleToBox(menu->text.get(), 260, 72);
        menu->text->anchorX = 0.5f;
        menu->text->anchorY = 0;
        menu->text->x = cx;
        menu->text->y = menu->headline->contentBounds().yMax - 6;
    }

    menu->bonusSection = newGroup(&content);
    menu->bonusSection->name = "bonusSection";
    // A text of two lines reaches past 180: the section then starts below it
    // rather than under it.
    float sectionTop = kSectionTop;
    if (menu->text) sectionTop = std::max(sectionTop, menu->text->contentBounds().yMax + 4);
    menu->bonusSection->y = sectionTop;
    auto sub = sectionHeadline(rules_, lang_, menu->bonusSection.get());
    const Bounds sb = sub->childBounds();
    const float centreLine = sb.height() * sub->yScale / 2;
    int i = 0;
    // The rows close up over any that this machine cannot offer.
    for (const auto& action :
         offeredBonusActions(rules_.shopItems.bonus, bonusServicesHere(social_.sharing))) {
        auto row = createBonusButton(action, *this);
        row->scrollView = menu->scrollView;
        row->x = cx;
        row->y = row->yy = centreLine + 50 + kRowPitch * static_cast<float>(i++);
        menu->bonusSection->insert(row);
        menu->rows.push_back(row);
    }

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
