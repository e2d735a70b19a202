#pragma once
// The drawing and input backend the app runs on: a desktop window, or an
// offscreen surface for headless runs. Creating one installs the real media
// probe (fonts, pictures), audio and screen capture in its engine; destroying
// it removes them. An engine has one backend at a time; backends of
// different engines live side by side, each drawing its own engine's stage.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace orv {

struct BackendOptions {
    bool headless = true;
    std::string title = "Orvinda";
    std::filesystem::path icon{};        // the window's icon (a PNG); none when empty
    std::filesystem::path windowState{}; // where the window's frame is remembered; empty: nowhere
    bool fullscreen = false;             // open fullscreen, whatever was remembered
};

struct BackendStats {
    std::uint64_t framesDrawn = 0;
    std::uint64_t imageTexturesMade = 0;
    std::uint64_t textTexturesMade = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Handles waiting input and window events (touches, keys, suspend and
    // resume). False once the player has closed the window.
    virtual bool pumpEvents() = 0;
    // Draws the stage as it stands now (the window shows it at once). The
    // window draws only when the picture changed since its last frame.
    virtual void drawFrame() = 0;
    // Sleeps until input or a window event waits, or `maxMs` have passed
    // (headless: returns at once, its clock being virtual).
    virtual void waitForInput(double maxMs) { (void)maxMs; }
    // Draws the stage now and saves it at the device's pixel size. The file
    // is replaced whole or not at all; false when it cannot be written.
    [[nodiscard]] virtual bool saveShot(const std::filesystem::path& png) = 0;
    [[nodiscard]] virtual bool saveCapture(const std::filesystem::path& jpeg, int quality) = 0;
    [[nodiscard]] virtual BackendStats stats() const = 0;
};

// Null with a message in `error` when no backend can be made.
class Engine;
// A backend drawing `engine`'s stage and feeding it input; it wires its
// picture and text measures, audio and screen capture into that engine while
// it lives (so it goes before the engine does).
[[nodiscard]] std::unique_ptr<Backend> createBackend(Engine& engine, const BackendOptions& options,
                                                     std::string* error);

} // namespace orv
