/*
 * Looks up fields in decoded remote files and turns a wrong shape into an absent value, so callers
 * test one optional or pointer. Every lookup goes through fieldOf; textField and numberField add
 * type checks, and the link, frequency and promotion helpers build on these. Nothing here keeps
 * state.
 */
#include "promo/remote_json.h"

#include "platform/store/json.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace orv::promo {

// The pointer leads into obj, so it is good only while obj lives unchanged. A field holding JSON
// null still gives a non-null pointer.
const json* fieldOf(const json& obj, const std::string& key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

std::optional<std::string> textField(const json& obj, const std::string& key) {
    const json* v = fieldOf(obj, key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<double> numberField(const json& obj, const std::string& key) {
    const json* v = fieldOf(obj, key);
    if (!v) return std::nullopt;
    if (v->is_number()) {
        const double d = v->get<double>();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (!v->is_string()) return std::nullopt;
    const std::string s = v->get<std::string>();
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    // strtod sets errno only on failure, so an old value must be cleared first.
    errno = 0;
    char* end = nullptr;
    const double d = std::strtod(s.c_str() + b, &end);
    const auto rest = std::string(end).find_first_not_of(" \t");
    // " 12 " gives 12, but "12px" leaves a rest, "abc" does not move end, "1e999" sets errno and
    // "inf" is not finite.
    if (errno != 0 || end == s.c_str() + b || rest != std::string::npos || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<std::string> langField(const json& obj, const std::string& prefix,
                                     const std::string& lang) {
    if (auto v = textField(obj, prefix + lang)) return v;
    return textField(obj, prefix + "en");
}

bool isTrueText(const json& obj, const std::string& key) {
    const auto v = textField(obj, key);
    return v && *v == "true";
}

bool isFreeEntry(const json& entry) {
    const auto v = textField(entry, "displayfor");
    return v && *v == "free";
}

std::optional<std::string> pairLookup(const json& file, const std::string& table,
                                      const std::string& kid, const std::string& lang) {
    const json* pairs = fieldOf(file, table);
    if (!pairs) return std::nullopt;
    // The first text found wins: for kid "hat" and lang "de" the order is hat_full_de, hat_full,
    // hat_de, hat.
    for (const std::string& key : {kid + "_full_" + lang, kid + "_full", kid + "_" + lang, kid})
        if (auto v = textField(*pairs, key)) return v;
    return std::nullopt;
}

std::optional<std::string> promoLink(const json& entry, bool android, const std::string& lang) {
    if (android) {
        // Of the link_ fields, Android reads only link_en, and only after its own keys.
        for (const std::string& key : {"androidLink_" + lang, std::string("androidLink_en"),
                                       std::string("androidLink"), std::string("link_en")})
            if (auto v = textField(entry, key)) return v;
        return std::nullopt;
    }
    return langField(entry, "link_", lang);
}

std::optional<long> wholeAtLeastOne(std::optional<double> v) {
    // Tested before rounding down, so 0.5 is absent and 2.7 gives 2; the upper limit keeps the
    // cast within long.
    if (!v || *v < 1 || *v > 1e9) return std::nullopt;
    return static_cast<long>(std::floor(*v));
}

std::optional<long> frequencyOf(const json& entry) {
    return wholeAtLeastOne(numberField(entry, "frequency"));
}

const json* promotionEntry(const json& file, const std::string& id) {
    const json* promotions = fieldOf(file, "promotions");
    if (!promotions) return nullptr;
    const json* e = fieldOf(*promotions, id);
    return e && e->is_object() ? e : nullptr;
}

std::optional<json> decodeObject(const std::string& text) {
    return decodeJsonObject(text);
}

} // namespace orv::promo
