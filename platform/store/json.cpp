#include "platform/store/json.h"

#include "platform/analytics/analytics.h"
#include "platform/base/trace.h"

#include <nlohmann/json.hpp>

namespace orv {
namespace {

// The game's own files, what it keeps (caches) and its scratch pictures.
std::uintmax_t capFor(Dir dir) {
    switch (dir) {
    case Dir::Documents:
        return kCacheFileCap;
    case Dir::Temporary:
    case Dir::Cache:
        return kPictureFileCap;
    case Dir::Resources:
        break;
    }
    return kResourceFileCap;
}

void recordMissing(const std::string& file, const char* reason) {
    trace().record("missing", {{"file", file}, {"what", "json"}, {"reason", reason}});
}

} // namespace

std::optional<std::string> jsonFile(const std::string& name, Dir dir) {
    auto text = readFile(pathFor(name, dir), capFor(dir));
    if (!text) recordMissing(name, "unreadable");
    return text;
}

std::optional<nlohmann::json> getJson(const std::string& source, bool isText) {
    std::optional<std::string> text;
    if (isText) {
        text = source;
    } else {
        text = readFile(pathFor(source, Dir::Resources), kResourceFileCap);
        if (!text) {
            recordMissing(source, "unreadable");
            return std::nullopt;
        }
    }
    auto value = decodeJson(*text);
    if (!value) recordMissing(isText ? std::string() : source, "malformed");
    return value;
}

std::optional<nlohmann::json> decodeJson(std::string_view text) {
    using nlohmann::json;
    // The parser itself keeps its nesting on the heap; what must not happen is
    // a tree deeper than the limit. A container that would open past it is
    // dropped as it starts, so nothing below it is kept, and the whole text is
    // then refused.
    bool tooDeep = false;
    const json::parser_callback_t limit = [&tooDeep](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start ||
             event == json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    json value = json::parse(text, limit, /*allow_exceptions=*/false);
    if (tooDeep || value.is_discarded()) return std::nullopt;
    return value;
}

std::optional<nlohmann::json> decodeJsonObject(std::string_view text) {
    auto value = decodeJson(text);
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

bool checkIfFileExists(const std::string& name, Dir dir) {
    const bool exists = ReadableFile::open(pathFor(name, dir), capFor(dir)).has_value();
    trackEvent(exists ? "FileExists" : "FileDoesNOTExist", "filehandling");
    return exists;
}

} // namespace orv
