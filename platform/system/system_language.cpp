/*
 * Reduces the locale variables to a lower-case language code, or nothing when the chosen one holds
 * no usable code.
 */
#include "platform/system/system_language.h"

#include <cctype>
#include <cstdlib>

namespace orv {

std::optional<std::string> languageFromLocale(const char* language, const char* lcAll,
                                              const char* lcMessages, const char* lang) {
    std::string value;
    for (const char* v : {language, lcAll, lcMessages, lang}) {
        // An empty variable counts as unset. The first non-empty one decides alone: with LANGUAGE
        // "C" and LANG "de_DE" the answer is none.
        if (v && *v) {
            value = v;
            break;
        }
    }
    if (value.empty()) return std::nullopt;
    if (auto colon = value.find(':'); colon != std::string::npos) value.resize(colon);
    std::string code;
    for (char c : value) {
        // Territory, encoding and modifier are cut off: "pt_BR.UTF-8" stops at '_' and leaves
        // "pt".
        if (c == '_' || c == '.' || c == '@' || c == '-') break;
        // tolower is undefined for negative values, which a plain char may hold.
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code.empty() || code == "c" || code == "posix" || code.size() > 8) return std::nullopt;
    // Only a to z pass, so a digit or an accented byte refuses the whole code.
    for (char c : code)
        if (c < 'a' || c > 'z') return std::nullopt;
    return code;
}

namespace {
class EnvironmentPreferences final : public SystemPreferences {
public:
    std::optional<std::string> language() const override {
        return languageFromLocale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                  std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    }
};
} // namespace

std::unique_ptr<SystemPreferences> makeDesktopPreferences() {
    return std::make_unique<EnvironmentPreferences>();
}

} // namespace orv
