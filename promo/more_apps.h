#pragma once
// The more-apps screen and its button: the maker's other apps with icon,
// name and store link, under an optional banner, from the more-apps file on
// the content server (cached for offline starts).
#include "platform/stage/scroll_view.h"
#include "promo/refresh.h"
#include "ui/key_actions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct MoreAppsButtonParams {
    std::string image = "k_moreapps/img/moreappsicon.png";
    float xWidth = 70, yHeight = 80;
    float xPos = screenWidth - 2, yPos = screenHeight;
    float refX = 1, refY = 1; // the anchor: bottom right
    float ipadScale = 0.5f;
    std::string aniType = "y"; // "alpha": fade in; anything else: slide up and fade in
    double aniSpeed = 500;
    double aniDelay = 0;
};

// The container the main menu places; the button inside stays invisible
// until the first set-up.
struct MoreAppsButton : Group {
    std::shared_ptr<Group> button;
    std::shared_ptr<Image> bg;
    std::shared_ptr<Group> icon;
    std::shared_ptr<Group> caption;
    MoreAppsButtonParams params;
    float restY = 0;
};

// What a touch on a tile or the banner moves and opens.
struct LinkArea : Group {
    std::weak_ptr<DisplayObject> useParent; // the part that moves; the area itself when unset
    float offset = 4;                       // press depth
    std::optional<std::string> link;
    std::optional<float> restY;
};

struct MoreAppsScreen : Group, KeyActions {
    // On the desktop Escape closes it as its close button does; it covers
    // the menu, so Return does not reach Play beneath.
    bool pressCancel() override { return closeButton && tapMiddleOf(*closeButton); }
    [[nodiscard]] bool coversBelow() const override { return true; }

    std::shared_ptr<Rect> blocker;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Image> bar;
    std::shared_ptr<Group> headline;
    std::shared_ptr<Image> closeButton;
    std::shared_ptr<LinkArea> banner;
    std::vector<std::shared_ptr<Group>> tiles;
};

// Where the screen's headline (text and maker's logo, `width` units wide)
// stands in the bar: its left edge and its scale, clear of the close button
// whose left edge is at `closeLeft`.
struct HeadlinePlace {
    float left = 0, scale = 1;
};
[[nodiscard]] HeadlinePlace placeHeadline(float width, float closeLeft);

class MoreApps {
public:
    explicit MoreApps(PromoEnv& env);
    ~MoreApps();
    MoreApps(const MoreApps&) = delete;
    MoreApps& operator=(const MoreApps&) = delete;

    // Builds the button; the first call in a run refreshes the file, later
    // calls set it up from what is in memory.
    std::shared_ptr<MoreAppsButton> createMoreAppsButton(const MoreAppsButtonParams& params = {});
    // A return from the background: the file is refreshed, the last button set up anew.
    void refreshOnResume();
    // The caption of the last button set up, drawn again in the current language.
    void languageChanged();

    // The box the button of `params` takes once it is set up, in its
    // container's frame (it is smaller on an iPad).
    [[nodiscard]] Bounds restingBox(const MoreAppsButtonParams& params) const;

    void openScreen();
    void closeScreen();
    [[nodiscard]] std::shared_ptr<MoreAppsScreen> screen() const { return screen_.lock(); }
    [[nodiscard]] const std::optional<promo::json>& data() const { return feed_.data(); }

    // The touch handler of the banner and the tiles.
    bool openLink(const TouchEvent& event, LinkArea& area);

private:
    void refresh();
    void setUpButton();
    void setUpCaption(MoreAppsButton& b);
    [[nodiscard]] std::string featuredId(const promo::json& data) const;
    void deleteBanners(const promo::json& file);
    // The screen's headline in the player's language, as the platform shows it.
    [[nodiscard]] std::string headlineOf(const promo::json& data) const;
    std::shared_ptr<Group> addHeadline(Group& screen, const std::string& headline, float barH,
                                       float closeLeft) const;
    // The banner's bottom edge, or `noBanner` when the file has none.
    float addBanner(MoreAppsScreen& s, const promo::json& data, float top, float noBanner);
    float addTiles(MoreAppsScreen& s, const promo::json& data, float top);
    std::shared_ptr<Group> makeTile(MoreAppsScreen& s, const promo::json& record,
                                    const std::string& id, const std::string& link);
    // Puts an icon at (x, y) of `parent`: packaged, stored or downloaded.
    void placeIcon(Group& parent, const promo::json& record, const std::string& id, float x,
                   float y, float size, const std::string& failEvent);

    PromoEnv& env_;
    promo::CachedFeed feed_;
    std::weak_ptr<MoreAppsButton> button_;
    std::weak_ptr<MoreAppsButton> captioned_; // the last button set up
    std::weak_ptr<MoreAppsScreen> screen_;
};

} // namespace orv
