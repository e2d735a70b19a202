#pragma once
// The recording system preferences for tests (see services/recording.h).
#include "platform/system/system_language.h"

#include <optional>
#include <string>

namespace orv {

class RecordingPreferences final : public SystemPreferences {
public:
    std::optional<std::string> systemLanguage; // none: the system reports none
    std::optional<std::string> language() const override { return systemLanguage; }
};

} // namespace orv
