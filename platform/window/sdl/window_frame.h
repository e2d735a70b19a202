#pragma once
// The game's desktop window itself: opened where the player left it (or at
// the device's size, shrunk to fit the screen), with the game's icon and
// title; fullscreen on request; its normal frame followed as the player
// moves and resizes it, and remembered when it closes.
#include "platform/base/sdl/sdl_handles.h"
#include "platform/window/desktop/window_state.h"

#include <filesystem>
#include <memory>
#include <string>

namespace orv::sdl {

struct WindowFrameOptions {
    std::string title;
    int deviceWidth = 640, deviceHeight = 1136; // the picture the window shows
    std::filesystem::path icon;                 // a PNG; none when empty or unreadable
    std::filesystem::path stateFile;            // where the frame is remembered; empty: nowhere
    bool fullscreen = false;                    // open fullscreen, whatever was remembered
};

class WindowFrame {
public:
    // Null with a message when there is no display to open a window on.
    static std::unique_ptr<WindowFrame> open(const WindowFrameOptions& options, std::string* error);
    // Writes the frame back (when a state file was given).
    ~WindowFrame();
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

    [[nodiscard]] SDL_Window* window() const { return window_.get(); }
    // Desktop fullscreen (the screen keeps its mode), or back to the frame.
    void toggleFullscreen();
    [[nodiscard]] bool fullscreen() const;
    // Follows moves and resizes of the normal frame.
    void handle(const SDL_WindowEvent& event);
    // What would be remembered now.
    [[nodiscard]] WindowState state() const;

private:
    WindowFrame(WindowPtr window, std::filesystem::path stateFile);
    void followNormalFrame();

    WindowPtr window_;
    std::filesystem::path stateFile_;
    WindowState normal_;
};

} // namespace orv::sdl
