#pragma once
// The window's place between runs: its normal size and position, and
// whether it was maximised or fullscreen. Kept as a small JSON file in the
// player's state directory; a missing or damaged file means "start afresh".
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// The smallest window the game opens or remembers: a thumbnail of the game.
inline constexpr int kMinWindowWidth = 160, kMinWindowHeight = 160;

struct WindowState {
    // The normal (not maximised) window in screen points: the top-left
    // corner of its frame (the window manager's decorations included) and
    // the size of its client area.
    int x = 0, y = 0, w = 0, h = 0;
    bool maximized = false;
    bool fullscreen = false;
    bool operator==(const WindowState&) const = default;
};

struct ScreenArea {
    int x = 0, y = 0, w = 0, h = 0;
};

// The decorations the window manager draws around the client area.
struct FrameBorders {
    int top = 0, left = 0;
};

// A window asked for at (x, y) gets its frame's corner there (the window
// manager places the frame, not the client area, where it was asked); once
// on screen the client area's corner is what is reported. So the place is
// kept as the frame's corner, the one coordinate that goes back as it came.
[[nodiscard]] inline WindowState frameOfClient(int clientX, int clientY, int w, int h,
                                               FrameBorders borders) {
    return {clientX - borders.left, clientY - borders.top, w, h};
}

// Nothing when the text is not a window state this game wrote. A size below
// the minimum is raised to it.
[[nodiscard]] std::optional<WindowState> parseWindowState(const std::string& text);
[[nodiscard]] std::string formatWindowState(const WindowState& state);

[[nodiscard]] std::optional<WindowState> loadWindowState(const std::filesystem::path& file);
// Replaces the file atomically, making its directory when missing; a size
// below the minimum is written as the minimum.
bool saveWindowState(const std::filesystem::path& file, const WindowState& state);

// Moves and shrinks `saved` so that it lies wholly on the screen it
// overlaps most (centred on the first screen when it overlaps none), so a
// window remembered on a monitor since unplugged still opens in sight.
[[nodiscard]] WindowState placeOnScreens(WindowState saved, const std::vector<ScreenArea>& screens);

} // namespace orv
