#pragma once
// The more-apps carousel: one wide plate per app of the maker's carousel
// file (tinted plate, icon, name, optional "new" badge), cross-fading to the
// next every few seconds; a tap opens the shown app's link.
#include "platform/time/timer.h"
#include "promo/refresh.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct CarouselParams {
    float xPos = screenWidth / 2, yPos = 400;
    double aniSpeed = 300;      // cross-fade time
    double carouselTime = 4000; // between changes
};

struct CarouselPlate : Group {
    std::string link;
    float restY = 0;
};

struct MoreCarousel : Group {
    std::vector<std::shared_ptr<CarouselPlate>> plates;
    std::size_t shown = 0; // 1-based index of the plate on top; 0 before the first change
    CarouselParams params;
};

// What createCarousel returns and the main menu places.
struct CarouselContainer : Group {
    std::shared_ptr<MoreCarousel> carousel;
    CarouselParams params;
};

class Carousel {
public:
    explicit Carousel(PromoEnv& env);
    ~Carousel();
    Carousel(const Carousel&) = delete;
    Carousel& operator=(const Carousel&) = delete;

    std::shared_ptr<CarouselContainer> createCarousel(const CarouselParams& params = {});
    // The box of the container's plates in the container's parent's frame,
    // its position and scale applied (the plates are squeezed on tall screens).
    [[nodiscard]] Bounds plateBox(const CarouselContainer& container) const;
    // A return from the background: the file is refreshed and the last
    // container rebuilt.
    void refreshOnResume();
    // Once it has been built, the carousel is built again in the current
    // language (its order and names may depend on it).
    void languageChanged();
    [[nodiscard]] const std::optional<promo::json>& data() const { return feed_.data(); }

private:
    void refresh();
    void build();
    [[nodiscard]] const promo::json* appList(const promo::json& data) const;
    std::shared_ptr<CarouselPlate> makePlate(MoreCarousel& carousel, const promo::json& record,
                                             const std::string& id);
    void change(MoreCarousel& carousel);

    PromoEnv& env_;
    promo::CachedFeed feed_;
    std::weak_ptr<CarouselContainer> container_;
    TimerHandle timer_; // the next change of the carousel in view
    bool built_ = false;
};

} // namespace orv
