#pragma once
// OpenGL drawn by the processor sends the whole window to the X server on
// every swap, however little changed. Where GLX can copy part of the back
// buffer to the screen instead, the back buffer keeps its pixels from frame
// to frame: the window draws only what changed and sends only that.
#include <SDL.h>

#include <memory>

namespace orv::sdl {

// Whether `renderer` is OpenGL whose driver rasterizes in software.
[[nodiscard]] bool openGlRasterizesInSoftware(SDL_Renderer* renderer);

class SubBufferPresenter {
public:
    // A presenter for the window `renderer` draws into, when that is OpenGL
    // drawn in software on an X11 window whose GLX offers the copy; null
    // otherwise (a graphics card swaps with vsync and is left to do so).
    static std::unique_ptr<SubBufferPresenter> find(SDL_Window* window, SDL_Renderer* renderer);

    // Called before each frame is drawn. The driver keeps a resized
    // window's buffers at their old size until a swap (copying a part never
    // makes them anew): the last frame is then swapped to the screen once,
    // and true says the whole frame must be drawn into the new buffer.
    bool prepare(SDL_Renderer* renderer);
    // Puts `part` of the back buffer (window pixels, origin at the top left)
    // on the screen, after the renderer's queued drawing has run. What lies
    // outside the buffer is left out: the X server refuses it, and its
    // refusal ends the program.
    void show(SDL_Renderer* renderer, const SDL_Rect& part) const;
    // The whole window.
    void showAll(SDL_Renderer* renderer) const;

private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int w,
                                   int h);
    SubBufferPresenter(SDL_Window* window, void* display, unsigned long drawable,
                       CopySubBuffer copy);

    SDL_Window* window_;
    void* display_;
    unsigned long drawable_;
    CopySubBuffer copy_;
    int w_ = 0, h_ = 0; // the back buffer's size, as the driver last took it
};

} // namespace orv::sdl
