#pragma once
// The colour the window's bars are filled with: the mean colour of the
// picture at the back of the stage that fills all of it (the game's
// background), so the bars read as more of the same sky; black without one.
#include "platform/stage/display.h"

#include <SDL.h>

#include <cstdint>
#include <string>

namespace orv::sdl {

class BackdropColor {
public:
    [[nodiscard]] SDL_Color of(const Group& stage);

private:
    std::string file_;
    std::uint64_t version_ = 0;
    SDL_Color color_{0, 0, 0, 255};
};

} // namespace orv::sdl
