// What the last run drew: picture path -> hash of its recipe ("photo" for a
// real photo that was copied instead).
#pragma once

#include <map>
#include <string>

namespace orv::photos {

using State = std::map<std::string, std::string>;

State loadState(const std::string& path);
bool saveState(const std::string& path, const State& s); // atomic replace
std::string hashText(const std::string& s);              // 64-bit FNV-1a, hex

} // namespace orv::photos
