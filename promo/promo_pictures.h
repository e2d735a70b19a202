#pragma once
// Promotion pictures: a full-width or full-screen picture chosen by the
// maker's promotion file, shown at start-up and on returns from the
// background, repeated at the rate the file sets, one campaign of pictures
// after another.
#include "promo/refresh.h"
#include "ui/key_actions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// A promotion picture on screen, with its parts.
struct PromoPicture : Group, KeyActions {
    // On the desktop Escape closes it as its close button does, once the
    // countdown lets that button be pressed. The big and centred styles
    // cover the menu, so Return does not reach Play beneath them.
    bool pressCancel() override { return closeButton && tapMiddleOf(*closeButton); }
    [[nodiscard]] bool coversBelow() const override { return style != "top" && style != "bottom"; }

    std::shared_ptr<Image> picture;
    std::shared_ptr<Image> fade; // the dimming plate of the centred style
    std::shared_ptr<Image> closeButton;
    std::shared_ptr<Group> closePlate; // the countdown over the close button
    std::shared_ptr<Text> countdown;
    std::string link, style, id;
};

class PromoPictures {
public:
    explicit PromoPictures(PromoEnv& env);
    ~PromoPictures(); // takes its pictures off the screen
    PromoPictures(const PromoPictures&) = delete;
    PromoPictures& operator=(const PromoPictures&) = delete;

    // One refresh of the promotion file.
    void displayPromo();

    // The picture on top, if one is shown.
    [[nodiscard]] std::shared_ptr<PromoPicture> shownPicture() const;
    // Set when a picture is shown; cleared when the last one shown is closed.
    [[nodiscard]] bool promoImageIsShown() const { return promoImageIsShown_; }

private:
    struct RepeatData {
        promo::json file;
        std::optional<std::string> campaign;
        long frequency = 1;
        long counter = 1;
    };

    void onAnswer(const std::string& text);
    void select(const std::string& text, const promo::json& file);
    void repeatStep();
    void campaignShow();
    void startAdvert(const promo::json& entry);
    // Downloads the entry's picture into "p.png" and shows it.
    void downloadAndShow(const promo::json& entry, bool advanceCampaign);
    void show(const promo::json& entry, const std::string& analyticsId);
    void close(PromoPicture& picture);
    [[nodiscard]] bool pictureOnScreen() const;
    [[nodiscard]] std::filesystem::path picturePath() const;

    PromoEnv& env_;
    promo::RemoteFile remote_;
    std::optional<RepeatData> repeat_;
    std::size_t campaignPosition_ = 1;
    std::vector<std::weak_ptr<PromoPicture>> shown_;
    bool promoImageIsShown_ = false;
};

} // namespace orv
