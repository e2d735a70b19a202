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

// The text catalogue of a run: every catalogue and the current language.
// Start-up owns the one the game shows and hands it to what shows texts; a
// test may load one of its own.
struct Lang {
    // language code -> text key -> text
    std::map<std::string, std::map<std::string, std::string>> languages;
    // The current language: always a code with a catalogue ("en" until the
    // start-up choice runs).
    std::string language = defaultLanguage;

    // The key's text in the current language; the key itself when the
    // catalogue lacks it (no fallback to English); "No input" for no key.
    [[nodiscard]] std::string get(std::optional<std::string_view> key) const;
    // Switches to a language that has a catalogue and differs from the
    // current one, and saves it under "language" in `settings`. Anything
    // else does nothing.
    void set(const std::optional<std::string>& code, PropertyBag& settings);
    [[nodiscard]] const std::vector<std::string>& getList() const { return languageList; }
    // The start-up choice: the code saved in `settings`, else the system's
    // language (only an exact match of one of the seven codes counts).
    void initiate(PropertyBag& settings);
    // Forgets catalogues and the current language.
    void clear();
};

// Loads resources/lang/<code>.json for every language into `lang`, sets the
// current language to the default and runs lang.initiate() on `settings`. A
// missing or malformed catalogue is left out (its texts show as their keys),
// and named in the result.
std::optional<std::string> loadTextCatalogue(Lang& lang, PropertyBag& settings);

// What shows texts of its own outside the screen that changed the language
// (the top bar's logo, the more-apps caption, the carousel): told once the
// new language is set, it draws them again. Start-up implements it.
class LanguageListener {
public:
    virtual void languageChanged() = 0;

protected:
    ~LanguageListener() = default;
};

// The language change as the flag menu runs it: close the menu, set
// `lang`'s language (saved in `settings`), send the events, tell `listener` (when there is one),
// then the caller's own `func` and the button's new flag.
struct LanguageChangeSteps {
    std::function<void()> closeMenu; // step 1, when a menu is open
    std::function<void()> func;      // the button's option
    std::function<void()> showFlag;  // redraws the button's flag
};
void changeLanguage(Lang& lang, const std::string& code, PropertyBag& settings,
                    LanguageListener* listener, const LanguageChangeSteps& steps = {});

} // namespace orv
