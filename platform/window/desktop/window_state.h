#pragma once
// The window's place between runs: its normal size and position, and
// whether it was maximised or fullscreen. Kept as a small JSON file in the
// player's state directory; a missing or damaged file means "start afresh".
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct WindowState {
    int x = 0, y = 0, w = 0, h = 0; // the normal (not maximised) frame, in screen points
    bool maximized = false;
    bool fullscreen = false;
    bool operator==(const WindowState&) const = default;
};

struct ScreenArea {
    int x = 0, y = 0, w = 0, h = 0;
};

// Nothing when the text is not a window state this game wrote.
[[nodiscard]] std::optional<WindowState> parseWindowState(const std::string& text);
[[nodiscard]] std::string formatWindowState(const WindowState& state);

[[nodiscard]] std::optional<WindowState> loadWindowState(const std::filesystem::path& file);
// Replaces the file atomically, making its directory when missing.
bool saveWindowState(const std::filesystem::path& file, const WindowState& state);

// Moves and shrinks `saved` so that it lies wholly on the screen it
// overlaps most (centred on the first screen when it overlaps none), so a
// window remembered on a monitor since unplugged still opens in sight.
[[nodiscard]] WindowState placeOnScreens(WindowState saved, const std::vector<ScreenArea>& screens);

} // namespace orv
