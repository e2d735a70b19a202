#pragma once
// The settings bag: small device-side settings (language, sound switch, the
// promotion features' last fetch times) kept in memory and mirrored in
// "s.cfg" in the documents directory, one "key=value" line per entry.
#include "platform/store/kvstore.h"

#include <concepts>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace orv {

// A yes/no flag, a text, or nothing. Numbers are kept as their decimal text.
class PropertyValue {
public:
    PropertyValue() = default;
    PropertyValue(std::nullopt_t) {}
    PropertyValue(bool flag) : value_(flag) {}
    PropertyValue(std::string text) : value_(std::move(text)) {}
    PropertyValue(const char* text) : value_(std::string(text)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) PropertyValue(T number) : value_(std::to_string(number)) {}

    [[nodiscard]] bool isNothing() const { return std::holds_alternative<std::monostate>(value_); }
    [[nodiscard]] bool isFlag() const { return std::holds_alternative<bool>(value_); }
    [[nodiscard]] bool isText() const { return std::holds_alternative<std::string>(value_); }
    [[nodiscard]] std::optional<bool> flag() const;
    [[nodiscard]] std::optional<std::string> text() const;
    // The text, "" for nothing, "true"/"false" for a flag: callers treat a
    // missing value and the empty text alike.
    [[nodiscard]] std::string str() const;

    bool operator==(const PropertyValue&) const = default;

private:
    std::variant<std::monostate, bool, std::string> value_;
};

class PropertyBag {
public:
    // Opens the bag on a file: loads it when present and rewrites it once in
    // the bag's own form. Without a file the bag is empty. `notice` (when
    // given; it must outlive the bag's use) hears once per load that a write
    // failed: the values stay in memory and every later write tries again.
    void load(const std::filesystem::path& file, StoreNotice* notice = nullptr);
    // Forgets everything (a fresh app in the same process); writes nothing.
    void reset();

    // The stored value: a flag for "true"/"false" and stored flags, else the
    // text, else nothing. An absent key is first set to `fallback` (which
    // writes the file; with no fallback nothing is added, but the file is
    // still written).
    PropertyValue getProperty(const std::string& key, const PropertyValue& fallback = {});
    // Stores the value (nothing removes the key) and writes the whole file.
    // Keys holding "=" or a line break, and values holding a line break,
    // cannot be written to the file and are refused.
    void setProperty(const std::string& key, const PropertyValue& value);
    // Writes the whole file from the bag, unless the file already holds
    // exactly that (a start that changes nothing writes nothing). A file
    // that cannot be written stays as it was (and the notice is told, once).
    void SaveToFile();

    [[nodiscard]] bool has(const std::string& key) const { return values_.contains(key); }
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::map<std::string, PropertyValue> values_;
    // What the file holds, as read or last written; nothing when unknown.
    std::optional<std::string> onDisk_;
    StoreNotice* notice_ = nullptr;
    bool told_ = false;
};

// The name of the settings file in the documents directory.
inline constexpr const char* propertyBagFileName = "s.cfg";

} // namespace orv
