/*
 * Turns the window's remembered place into JSON text and back, and fits it to the screens
 * connected now. Loading reads the file and parses it strictly: one bad number drops the whole
 * state, while a bad flag just counts as false. placeOnScreens() is a separate step that touches
 * no file, so a loaded state may still lie off every screen until it has been through it.
 */
#include "platform/window/desktop/window_state.h"

#include "platform/base/files.h"
#include "platform/store/json.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace orv {

namespace {

// Sizes and places beyond any real desktop are taken as damage.
constexpr int kLimit = 1 << 16;

// Reads a whole number within lo to hi. A number written with a fraction, such as 3.0, is refused
// too.
std::optional<int> field(const nlohmann::json& j, const char* name, int lo, int hi) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    // Checked unsigned first: 2^64-1 read as signed would be -1.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(hi))
        return std::nullopt;
    const auto v = it->get<std::int64_t>();
    if (v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
}

bool flag(const nlohmann::json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

// The shared area, 0 when they only touch. Both sides are tested because two negative ones would
// multiply to a positive area.
long overlap(const WindowState& s, const ScreenArea& a) {
    const long w = std::min(s.x + s.w, a.x + a.w) - std::max(s.x, a.x);
    const long h = std::min(s.y + s.h, a.y + a.h) - std::max(s.y, a.y);
    return w > 0 && h > 0 ? w * h : 0;
}

} // namespace

std::optional<WindowState> parseWindowState(const std::string& text) {
    const auto decoded = decodeJsonObject(text);
    if (!decoded) return std::nullopt;
    const nlohmann::json& j = *decoded;
    const auto x = field(j, "x", -kLimit, kLimit), y = field(j, "y", -kLimit, kLimit);
    const auto w = field(j, "width", 1, kLimit), h = field(j, "height", 1, kLimit);
    if (!x || !y || !w || !h) return std::nullopt;
    return WindowState{*x,
                       *y,
                       std::max(*w, kMinWindowWidth),
                       std::max(*h, kMinWindowHeight),
                       flag(j, "maximized"),
                       flag(j, "fullscreen")};
}

std::string formatWindowState(const WindowState& s) {
    const nlohmann::json j = {{"x", s.x},
                              {"y", s.y},
                              {"width", std::max(s.w, kMinWindowWidth)},
                              {"height", std::max(s.h, kMinWindowHeight)},
                              {"maximized", s.maximized},
                              {"fullscreen", s.fullscreen}};
    return j.dump(2) + "\n";
}

std::optional<WindowState> loadWindowState(const std::filesystem::path& file) {
    const auto text = readFile(file, kSettingsFileCap);
    if (!text) return std::nullopt;
    return parseWindowState(*text);
}

bool saveWindowState(const std::filesystem::path& file, const WindowState& state) {
    std::error_code ec;
    // The error is dropped on purpose of the result: if the directory is missing, the write that
    // follows fails and reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    return writeFileAtomic(file, formatWindowState(state));
}

WindowState placeOnScreens(WindowState s, const std::vector<ScreenArea>& screens) {
    if (screens.empty()) return s;
    const ScreenArea* best = nullptr;
    long most = 0;
    // Only a strictly larger overlap replaces the best, so the earlier screen wins a tie.
    for (const auto& a : screens)
        if (const long o = overlap(s, a); o > most) {
            most = o;
            best = &a;
        }
    const ScreenArea& a = best ? *best : screens.front();
    // Never below the minimum, even on a screen smaller than it.
    s.w = std::max(kMinWindowWidth, std::min(s.w, a.w));
    // The size is settled before the position, because centring and the clamps below both use it.
    s.h = std::max(kMinWindowHeight, std::min(s.h, a.h));
    if (!best) {
        s.x = a.x + (a.w - s.w) / 2;
        s.y = a.y + (a.h - s.h) / 2;
    }
    // Pulls the far edge in first, then the near one: at x 1500, 800 wide, on a 1920 screen
    // starting at 0, x becomes 1120. The near edge has the last word, so a window larger than the
    // screen starts at its corner.
    s.x = std::max(a.x, std::min(s.x, a.x + a.w - s.w));
    s.y = std::max(a.y, std::min(s.y, a.y + a.h - s.h));
    return s;
}

} // namespace orv
