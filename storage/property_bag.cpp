#include "storage/property_bag.h"

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/quote.h"

#include <sstream>

namespace orv {

std::optional<bool> PropertyValue::flag() const {
    if (const bool* b = std::get_if<bool>(&value_)) return *b;
    return std::nullopt;
}

std::optional<std::string> PropertyValue::text() const {
    if (const std::string* s = std::get_if<std::string>(&value_)) return *s;
    return std::nullopt;
}

std::string PropertyValue::str() const {
    if (const bool* b = std::get_if<bool>(&value_)) return *b ? "true" : "false";
    if (const std::string* s = std::get_if<std::string>(&value_)) return *s;
    return {};
}

void PropertyBag::reset() {
    file_.clear();
    values_.clear();
    onDisk_.reset();
    notice_ = nullptr;
    told_ = false;
}

void PropertyBag::load(const std::filesystem::path& file, StoreNotice* notice) {
    reset();
    file_ = file;
    notice_ = notice;
    std::optional<std::string> content = readFile(file, kSettingsFileCap);
    if (!content) return; // no file yet: an empty bag, nothing written
    onDisk_ = content;

    std::istringstream lines(*content);
    std::string line;
    while (std::getline(lines, line)) {
        // Key is the piece before the first "=", value the piece up to the
        // second "="; anything after that is dropped.
        const size_t first = line.find('=');
        if (first == std::string::npos) continue;
        const size_t second = line.find('=', first + 1);
        std::string key = line.substr(0, first);
        std::string value = line.substr(
            first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        values_[std::move(key)] = PropertyValue(std::move(value));
    }
    SaveToFile(); // the file is rewritten in the bag's own form
}

PropertyValue PropertyBag::getProperty(const std::string& key, const PropertyValue& fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        setProperty(key, fallback);
        it = values_.find(key);
        if (it == values_.end()) return {};
    }
    const PropertyValue& v = it->second;
    if (v.isFlag()) return v;
    if (v.isText()) {
        const std::string t = *v.text();
        if (t == "true") return true;
        if (t == "false") return false;
    }
    return v;
}

void PropertyBag::setProperty(const std::string& key, const PropertyValue& value) {
    // A line break or "=" in the key, or in the value, would make the file
    // read back as something else ("a=b=c" loads as "a=b"): refused, so what
    // the run sees is what the next run reads.
    if (key.find_first_of("=\n") != std::string::npos) return;
    if (value.str().find_first_of("=\n") != std::string::npos) return;
    if (value.isNothing())
        values_.erase(key);
    else
        values_[key] = value;
    SaveToFile();
}

void PropertyBag::SaveToFile() {
    if (file_.empty()) return;
    std::string out;
    for (const auto& [key, value] : values_) {
        out += key;
        out += '=';
        out += value.str();
        out += '\n';
    }
    if (onDisk_ == out) return;
    // A failed write leaves the old file; the values stay in memory and the
    // next write tries again.
    if (writeFileAtomic(file_, out)) {
        onDisk_ = std::move(out);
        return;
    }
    if (told_) return;
    told_ = true;
    logLine("settings: cannot write " + quoteInput(file_.string()) +
            "; changes are kept for this run only");
    if (notice_) notice_->progressNotKept();
}

} // namespace orv
