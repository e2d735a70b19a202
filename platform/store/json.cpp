#include "platform/store/json.h"

#include "platform/analytics/analytics.h"
#include "platform/base/trace.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace orv {
namespace {

void recordMissing(const std::string& file, const char* reason) {
    trace().record("missing", {{"file", file}, {"what", "json"}, {"reason", reason}});
}

} // namespace

std::optional<std::string> jsonFile(const std::string& name, Dir dir) {
    auto text = readFile(pathFor(name, dir));
    if (!text) recordMissing(name, "unreadable");
    return text;
}

std::optional<nlohmann::json> getJson(const std::string& source, bool isText) {
    std::optional<std::string> text;
    if (isText) {
        text = source;
    } else {
        text = readFile(pathFor(source, Dir::Resources));
        if (!text) {
            recordMissing(source, "unreadable");
            return std::nullopt;
        }
    }
    auto value = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        recordMissing(isText ? std::string() : source, "malformed");
        return std::nullopt;
    }
    return value;
}

bool checkIfFileExists(const std::string& name, Dir dir) {
    const std::ifstream in(pathFor(name, dir), std::ios::binary);
    const bool exists = bool(in);
    trackEvent(exists ? "FileExists" : "FileDoesNOTExist", "filehandling");
    return exists;
}

} // namespace orv
