#pragma once
// Reading the maker's remote files: the field lookups several files share.
// Remote data is never trusted to have the right types: a field of the wrong
// kind counts as absent.
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace orv::promo {

using nlohmann::json;

// The text of obj[key], when obj is an object and the field a string.
[[nodiscard]] std::optional<std::string> textField(const json& obj, const std::string& key);
// obj[key] when obj is an object holding it (any type).
[[nodiscard]] const json* fieldOf(const json& obj, const std::string& key);
// A number, or a text that is wholly a finite number; anything else is absent.
[[nodiscard]] std::optional<double> numberField(const json& obj, const std::string& key);
// prefix + lang, else prefix + "en".
[[nodiscard]] std::optional<std::string> langField(const json& obj, const std::string& prefix,
                                                   const std::string& lang);
// True when obj[key] is exactly the text "true".
[[nodiscard]] bool isTrueText(const json& obj, const std::string& key);

// A promotion entry whose `displayfor` is "free": never shown.
[[nodiscard]] bool isFreeEntry(const json& entry);

// The pair table lookup: kid_full_lang, kid_full, kid_lang, kid.
[[nodiscard]] std::optional<std::string> pairLookup(const json& file, const std::string& table,
                                                    const std::string& kid,
                                                    const std::string& lang);

// A promotion entry's link for the platform.
[[nodiscard]] std::optional<std::string> promoLink(const json& entry, bool android,
                                                   const std::string& lang);

// The frequency of a promotion entry: a whole number of at least 1. A
// frequency of 0, below 0 or not a number counts as absent (repeats divide
// by it).
[[nodiscard]] std::optional<long> frequencyOf(const json& entry);
[[nodiscard]] std::optional<long> wholeAtLeastOne(std::optional<double> v);

// The entry promotions[id], when it is an object.
[[nodiscard]] const json* promotionEntry(const json& file, const std::string& id);

// Decodes remote text; nothing for anything but a JSON object, or one nested
// deeper than kMaxJsonDepth.
[[nodiscard]] std::optional<json> decodeObject(const std::string& text);

} // namespace orv::promo
