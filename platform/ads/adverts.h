#pragma once
// The full-screen advert service: started with one id per platform, it can
// show one full-screen advert once one has been received, or its pop-up
// advert. The desktop has none: every call reports that no advert is there.
#include <memory>
#include <string>

namespace orv {

class Adverts {
public:
    virtual ~Adverts() = default;
    void start(const std::string& iosId, const std::string& androidId);
    // True when an advert was there and is now shown; a request while one
    // is showing is ignored (false).
    bool showFullScreen();
    bool showPopup();
    [[nodiscard]] virtual bool hasAdvert() const = 0;

protected:
    virtual void doStart(const std::string& iosId, const std::string& androidId) = 0;
    virtual bool doShowFullScreen() = 0;
    virtual bool doShowPopup() = 0;
};

std::unique_ptr<Adverts> makeDesktopAdverts();

} // namespace orv
