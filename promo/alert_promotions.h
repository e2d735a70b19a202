#pragma once
// Alert promotions: a system alert with a headline, a text and two buttons
// from the maker's alert file; its action button opens a link, the rating
// page, or nothing. Shown at start-up and on returns from the background,
// repeated at the rate the file sets.
#include "promo/refresh.h"

#include <optional>
#include <string>

namespace orv {

class Rating;

class AlertPromotions {
public:
    AlertPromotions(PromoEnv& env, Rating& rating);
    AlertPromotions(const AlertPromotions&) = delete;
    AlertPromotions& operator=(const AlertPromotions&) = delete;

    // One refresh of the alert file.
    void showPromoAlert();

    // The link that hands the alert to the advert service's pop-up instead.
    static constexpr const char* kAdvertLink = "popupad";

private:
    struct RepeatData {
        promo::json file;
        long frequency = 1;
        long counter = 1;
    };
    void onAnswer(const std::string& text);
    void select(const std::string& text, const promo::json& file);
    void repeatStep();
    void showAlertFor(const promo::json& entry);
    void onButton(int index, const std::string& link);

    PromoEnv& env_;
    Rating& rating_;
    promo::RemoteFile remote_;
    std::optional<RepeatData> repeat_;
};

} // namespace orv
