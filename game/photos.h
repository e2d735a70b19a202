#pragma once
// The question screen's photos: four tilted pictures in a grid that grow to
// the whole width when tapped, each with its credit caption, over a fade
// plate, and the level badge in the middle.
#include "platform/stage/display.h"
#include "platform/stage/transition.h"

#include <array>
#include <memory>

namespace orv {

struct QuestionGroup;

// "(c) name - site" on a dark strip, transparent unless its photo is enlarged.
struct CreditCaption : Group {
    std::shared_ptr<Rect> plate;
    std::shared_ptr<Text> txt;
};

struct Photo : Group {
    std::shared_ptr<Image> plate; // the frame
    std::shared_ptr<Image> img;   // the photo itself
    float xx = 0, yy = 0;         // home position in the grid
    int rrot = 0;                 // tilt in whole degrees
    bool isShown = false;         // enlarged
    std::shared_ptr<CreditCaption> info;
    int cell = 0; // grid cell 1..4 (upper left, upper right, lower left, lower right)
    TransitionHandle transition;
    TransitionHandle infoTransition;
};

struct LevelBadge : Group {
    std::shared_ptr<Image> star;
    std::shared_ptr<Text> caption; // "LEVEL"
    std::shared_ptr<Text> number;
};

struct PhotoGroup : Group {
    std::shared_ptr<Rect> imgFade; // swallows touches while not transparent
    std::array<std::shared_ptr<Photo>, 4> imgs;
    std::shared_ptr<LevelBadge> lvl;
    TransitionHandle fadeTransition;
};

// The fade plate, the four shuffled and tilted photos with their captions,
// and the level badge (popping in 400 ms later).
std::shared_ptr<PhotoGroup> createPhotos(QuestionGroup& q);

} // namespace orv
