/*
 * Searches text with compiled expressions held in one cache for the whole process, and hands
 * matches back as plain strings, so no result refers to the caller's text afterwards.
 */
#include "tests/platform/pattern.h"

#include <map>
#include <mutex>
#include <regex>

namespace orv::testing {
namespace {

const std::regex& compiled(const std::string& pattern) {
    static std::mutex mutex;
    static std::map<std::string, std::regex> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(pattern);
    // A malformed pattern throws here before anything is stored.
    if (it == cache.end()) it = cache.emplace(pattern, std::regex(pattern)).first;
    // Usable after the lock is gone: map nodes stay put when others are added, and nothing is
    // erased.
    return it->second;
}

std::vector<std::string> groupsOf(const std::smatch& m) {
    std::vector<std::string> out;
    // A group that took no part gives an empty string, so index n is still group n.
    for (const auto& g : m)
        out.push_back(g.str());
    return out;
}

} // namespace

bool matchesWhole(const std::string& text, const std::string& pattern) {
    return std::regex_match(text, compiled(pattern));
}

std::optional<std::vector<std::string>> firstMatch(const std::string& text,
                                                   const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(text, m, compiled(pattern))) return std::nullopt;
    return groupsOf(m);
}

std::vector<std::vector<std::string>> allMatches(const std::string& text,
                                                 const std::string& pattern) {
    std::vector<std::vector<std::string>> out;
    const std::regex& r = compiled(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), r); it != std::sregex_iterator();
         ++it)
        out.push_back(groupsOf(*it));
    return out;
}

} // namespace orv::testing
