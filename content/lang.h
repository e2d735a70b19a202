#pragma once
// The text catalogue: every text the game shows, by key, in seven languages,
// and the choice of the current language (saved in the settings bag).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class PropertyBag;

// The languages in the order of the flags in the language menu.
inline const std::vector<std::string> languageList = {"en", "de", "fr", "nl", "no", "da", "sv"};
inline const std::string defaultLanguage = "en";

// language code -> text key -> text
inline std::map<std::string, std::map<std::string, std::string>> languages;
// The current language: always a code with a catalogue ("en" until the
// start-up choice runs).
inline std::string language = defaultLanguage;
struct Lang {
    // The key's text in the current language; the key itself when the
    // catalogue lacks it (no fallback to English); "No input" for no key.
    [[nodiscard]] std::string get(std::optional<std::string_view> key) const;
    // Switches to a language that has a catalogue and differs from the
    // current one, and saves it under "language" in `settings`. Anything
    // else does nothing.
    void set(const std::optional<std::string>& code, PropertyBag& settings) const;
    [[nodiscard]] const std::vector<std::string>& getList() const { return languageList; }
    // The start-up choice: the code saved in `settings`, else the system's
    // language (only an exact match of one of the seven codes counts).
    void initiate(PropertyBag& settings) const;
};
inline const Lang lang{};

// Loads resources/lang/<code>.json for every language into `languages`,
// sets `language` to the default and runs lang.initiate() on `settings`. A
// missing or malformed catalogue is left out (its texts show as their keys),
// and named in the result.
std::optional<std::string> loadTextCatalogue(PropertyBag& settings);
// Forgets catalogues and the current language.
void clearTextCatalogue();

// What shows texts of its own outside the screen that changed the language
// (the top bar's logo, the more-apps caption, the carousel): told once the
// new language is set, it draws them again. Start-up implements it.
class LanguageListener {
public:
    virtual void languageChanged() = 0;

protected:
    ~LanguageListener() = default;
};

// The language change as the flag menu runs it: close the menu, set the
// language (saved in `settings`), send the events, tell `listener` (when there is one), then the
// caller's own `func` and the button's new flag.
struct LanguageChangeSteps {
    std::function<void()> closeMenu;  // step 1, when a menu is open
    std::function<void()> func;       // the button's option
    std::function<void()> showFlag;   // redraws the button's flag
};
void changeLanguage(const std::string& code, PropertyBag& settings, LanguageListener* listener,
                    const LanguageChangeSteps& steps = {});

} // namespace orv
