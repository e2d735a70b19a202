// A push message as it arrives (a launch argument, a script's notify, the
// push service): read as JSON, taken apart into what it asks for.
#include "fuzz_support.h"
#include "platform/push/push.h"
#include "push/push_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)orv::fuzz::engine();
    const auto raw = orv::pushMessageJson(orv::fuzz::text(data, size));
    if (!raw) return 0;
    const orv::PushMessage message = orv::parsePushMessage(*raw);
    const orv::PushActions actions = orv::pushActionsFrom(message.custom);
    if (actions.coins < 0 || actions.coins > orv::maxPushCoins) __builtin_trap();
    return 0;
}
