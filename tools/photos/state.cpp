/*
 * Keeps a string map in a text file of key, tab, value lines, and hashes a text to 16 hex digits.
 */
#include "tools/photos/state.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace orv::photos {

// A file that cannot be opened gives an empty map. Lines split at the first tab, so a key must not
// contain one.
State loadState(const std::string& path) {
    State s;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        auto tab = line.find('\t');
        if (tab != std::string::npos) s[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return s;
}

bool saveState(const std::string& path, const State& s) {
    std::string tmp = path + ".tmp";
    {
        // The inner block closes the file before the rename; a failed flush returns early and
        // leaves the old file in place.
        std::ofstream out(tmp, std::ios::trunc);
        for (const auto& [k, v] : s)
            out << k << '\t' << v << '\n';
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

std::string hashText(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

} // namespace orv::photos
