/*
 * Puts a changed rectangle of the OpenGL back buffer on an X11 window through GLX, instead of
 * swapping the whole buffer. The factory returns a presenter only when software rasterizing, the
 * X11 driver, the current drawable and the extension all check out, and null otherwise. Later
 * calls share the buffer size stored in the object: prepare() refreshes it, and show() clips and
 * flips against it, so prepare() has to run first after a resize.
 */
#include "platform/window/sdl/sub_buffer.h"

#include <SDL_syswm.h>

#include <cstring>
#include <string_view>

namespace orv::sdl {

namespace {

// GL and GLX entry points, taken from the loaded driver so nothing links
// against libGL itself.
template <typename Fn> Fn glFunction(const char* name) {
    // Null when the lookup fails, so callers test the pointer before calling it.
    return reinterpret_cast<Fn>(SDL_GL_GetProcAddress(name));
}

// The exact match rules out "opengles2", which the substring test in openGlRasterizesInSoftware()
// lets through.
bool isOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
           std::string_view(info.name) == "opengl";
}

// Compares whole space-separated words, so "GLX_foo" is not found in "GLX_foo_bar" as a plain
// substring search would. A null list counts as empty.
bool hasWord(const char* list, std::string_view word) {
    std::string_view rest(list ? list : "");
    while (!rest.empty()) {
        const auto end = rest.find(' ');
        if (rest.substr(0, end) == word) return true;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

} // namespace

bool openGlRasterizesInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::string_view(info.name).find("opengl") == std::string_view::npos)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = glFunction<GetString>("glGetString");
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    // glGetString gives null when no context is current; that counts as not software.
    if (!name) return false;
    const std::string_view n(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (n.find(soft) != std::string_view::npos) return true;
    return false;
}

std::unique_ptr<SubBufferPresenter> SubBufferPresenter::find(SDL_Window* window,
                                                             SDL_Renderer* renderer) {
    // SDL's desktop OpenGL on X11 talks GLX unless EGL is forced on it.
    if (!isOpenGl(renderer) || !openGlRasterizesInSoftware(renderer)) return nullptr;
    const char* video = SDL_GetCurrentVideoDriver();
    if (!video || std::strcmp(video, "x11") != 0 ||
        SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE))
        return nullptr;
    SDL_SysWMinfo wm;
    // SDL reads this version before filling the struct, so it must be set first.
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;

    using QueryExtensions = const char* (*)(Display*, int);
    using CurrentDrawable = unsigned long (*)();
    const auto query = glFunction<QueryExtensions>("glXQueryExtensionsString");
    const auto current = glFunction<CurrentDrawable>("glXGetCurrentDrawable");
    const auto copy = glFunction<CopySubBuffer>("glXCopySubBufferMESA");
    // GLX may return a non-null pointer even for an unsupported function, hence the extension
    // check below as well.
    if (!query || !current || !copy) return nullptr;
    Display* display = wm.info.x11.display;
    // The renderer's context must be drawing into this very window.
    if (current() != wm.info.x11.window ||
        !hasWord(query(display, DefaultScreen(display)), "GLX_MESA_copy_sub_buffer"))
        return nullptr;
    return std::unique_ptr<SubBufferPresenter>(
        new SubBufferPresenter(window, display, wm.info.x11.window, copy));
}

SubBufferPresenter::SubBufferPresenter(SDL_Window* window, void* display, unsigned long drawable,
                                       CopySubBuffer copy)
    : window_(window), display_(display), drawable_(drawable), copy_(copy) {
    // The context was made current on the window at this size.
    SDL_GL_GetDrawableSize(window_, &w_, &h_);
}

// Returns true if the size changed and a full present was made. SDL treats the back buffer as
// invalid after a present, so earlier pixels can't be relied on then.
bool SubBufferPresenter::prepare(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w == w_ && h == h_) return false;
    SDL_RenderPresent(renderer);
    w_ = w;
    h_ = h;
    return true;
}

void SubBufferPresenter::show(SDL_Renderer* renderer, const SDL_Rect& part) const {
    // SDL batches draw calls; without the flush, the copy could miss queued ones.
    SDL_RenderFlush(renderer);
    const SDL_Rect buffer{0, 0, w_, h_};
    SDL_Rect shown;
    // Nothing is copied when the part is empty or lies wholly outside the buffer. Otherwise, with
    // h_ 600, a part at y 10 and height 50 starts at row 540 from the bottom.
    if (!SDL_IntersectRect(&part, &buffer, &shown)) return;
    // GLX counts rows from the bottom of the buffer.
    copy_(display_, drawable_, shown.x, h_ - shown.y - shown.h, shown.w, shown.h);
}

void SubBufferPresenter::showAll(SDL_Renderer* renderer) const {
    show(renderer, {0, 0, w_, h_});
}

} // namespace orv::sdl
