#pragma once
// The system's language preference: the interface language (iOS) or the
// locale's language (Android), as the start-up language choice reads it.
#include <memory>
#include <optional>
#include <string>

namespace orv {

class SystemPreferences {
public:
    virtual ~SystemPreferences() = default;
    [[nodiscard]] virtual std::optional<std::string> language() const = 0;
};

// The language part of the first set variable of LANGUAGE (its first entry
// before ':'), LC_ALL, LC_MESSAGES, LANG: "de_DE.UTF-8" gives "de". None when
// all are unset or the locale is "C"/"POSIX".
[[nodiscard]] std::optional<std::string> languageFromLocale(const char* language, const char* lcAll,
                                                            const char* lcMessages,
                                                            const char* lang);

// The desktop reads the environment.
std::unique_ptr<SystemPreferences> makeDesktopPreferences();

} // namespace orv
