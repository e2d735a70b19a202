#include "push/push_message.h"

#include "platform/net/url.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace orv {
namespace {

// A whole number in 1..maxPushCoins: 3 and 3.0 count, 2.5, "3", true and 1e9 do not.
int coinsFrom(const nlohmann::json& v) {
    if (v.is_number_integer()) { // a huge unsigned value reads as negative here
        const auto n = v.get<long long>();
        return n >= 1 && n <= maxPushCoins ? static_cast<int>(n) : 0;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        return std::isfinite(d) && d == std::floor(d) && d >= 1 && d <= maxPushCoins
                   ? static_cast<int>(d)
                   : 0;
    }
    return 0;
}

} // namespace

PushActions pushActionsFrom(const nlohmann::json& custom) {
    PushActions a;
    if (!custom.is_object()) return a;
    if (auto it = custom.find("url");
        it != custom.end() && it->is_string() && isOpenableLink(it->get<std::string>()))
        a.url = it->get<std::string>();
    if (auto it = custom.find("rate"); it != custom.end() && it->is_boolean())
        a.rate = it->get<bool>();
    if (auto it = custom.find("coins"); it != custom.end()) a.coins = coinsFrom(*it);
    return a;
}

} // namespace orv
