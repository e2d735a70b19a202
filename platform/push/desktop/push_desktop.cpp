#include "platform/base/files.h"
#include "platform/push/push.h"

#include <cstdlib>
#include <random>

namespace orv {
namespace {

// A random id made on first use and kept, so the push service sees the same
// device across runs without the game reading any hardware id.
std::string deviceIdFromDocuments() {
    const auto file = pathFor("device-id", Dir::Documents);
    if (auto kept = readFile(file, kSettingsFileCap); kept && kept->size() == 32) return *kept;
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i)
        id += hex[rd() % 16];
    if (!directories().documents.empty()) (void)writeFileAtomic(file, id);
    return id;
}

} // namespace

std::unique_ptr<PushChannel> makeDesktopPush() {
    std::optional<std::string> token;
    if (const char* t = std::getenv("ORVINDA_PUSH_TOKEN"); t && *t) token = t;
    return std::make_unique<PushChannel>(std::move(token), deviceIdFromDocuments());
}

} // namespace orv
