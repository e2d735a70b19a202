#include "content/lang.h"

#include "platform/analytics/analytics.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/services/services.h"
#include "platform/system/launch.h"
#include "storage/options.h"
#include "storage/property_bag.h"

#include <nlohmann/json.hpp>

namespace orv {
namespace {

// The device's language as the system reports it: the locale's language on
// Android, the preferred interface language elsewhere; "en" when none.
std::string systemLanguageCode() {
    const auto code = systemLanguage(launchOptions().systemLanguage);
    if (code && !code->empty()) return *code;
    return "en";
}

// The longest text a catalogue entry keeps. The shipped texts are at most
// about 120 bytes; a far longer one (a damaged or hostile file) would make
// every screen showing it lay out and draw a line thousands of screens wide.
constexpr std::size_t kMaxTextBytes = 1024;

// `text` cut to at most kMaxTextBytes, at a character boundary.
std::string withinTextCap(std::string text) {
    if (text.size() <= kMaxTextBytes) return text;
    std::size_t end = kMaxTextBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

} // namespace

std::string Lang::get(std::optional<std::string_view> key) const {
    if (!key) return "No input";
    auto cat = languages.find(language);
    if (cat != languages.end()) {
        auto it = cat->second.find(std::string(*key));
        if (it != cat->second.end()) return it->second;
    }
    return std::string(*key);
}

void Lang::set(const std::optional<std::string>& code, PropertyBag& settings) {
    if (!code || !languages.contains(*code) || *code == language) return;
    language = *code;
    settings.setProperty("language", language);
}

void Lang::initiate(PropertyBag& settings) {
    const std::string saved = settings.getProperty("language").str();
    if (!saved.empty()) {
        set(saved, settings);
        return;
    }
    set(systemLanguageCode(), settings);
}

std::optional<std::string> loadTextCatalogue(Lang& lang, PropertyBag& settings) {
    auto& languages = lang.languages;
    languages.clear();
    std::optional<std::string> problem;
    for (const std::string& code : languageList) {
        const std::string file = "lang/" + code + ".json";
        const auto text = readFile(pathFor(file), kResourceFileCap);
        nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (!text || j.is_discarded() || !j.is_object()) {
            if (!problem) problem = "text catalogue " + file + " is missing or malformed";
            continue;
        }
        auto& catalogue = languages[code];
        int cut = 0;
        for (const auto& [key, value] : j.items()) {
            if (!value.is_string()) continue;
            const auto& entry = value.get_ref<const std::string&>();
            if (entry.size() > kMaxTextBytes) ++cut;
            catalogue[key] = withinTextCap(entry);
        }
        if (cut > 0)
            logLine("lang: " + file + ": " + std::to_string(cut) + " texts longer than " +
                    std::to_string(kMaxTextBytes) + " bytes were cut");
    }
    lang.language = defaultLanguage;
    lang.initiate(settings);
    return problem;
}

void Lang::clear() {
    languages.clear();
    language = defaultLanguage;
}

void changeLanguage(Lang& lang, const std::string& code, PropertyBag& settings,
                    LanguageListener* listener, const LanguageChangeSteps& steps) {
    if (steps.closeMenu) steps.closeMenu();
    lang.set(code, settings);
    trackEvent("language changed", "language");
    trackEvent("language changed to " + lang.language, "language");
    if (listener) listener->languageChanged();
    if (steps.func) steps.func();
    if (steps.showFlag) steps.showFlag();
}

} // namespace orv
