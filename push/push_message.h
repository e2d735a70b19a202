#pragma once
// What a push message asks for, read from its custom data.
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace orv {

struct PushActions {
    std::optional<std::string> url; // a link the link opener accepts (http, https, mailto)
    bool rate = false;              // only the boolean true
    int coins = 0;                  // reveals to grant: 1..maxPushCoins, else 0
};

// More than this many reveals from one message is taken for a mistake (or a
// forged message), not a gift.
inline constexpr int maxPushCoins = 999;

// Anything of the wrong type or out of range counts as absent.
[[nodiscard]] PushActions pushActionsFrom(const nlohmann::json& custom);

} // namespace orv
