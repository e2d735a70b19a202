#pragma once
// What the game's screens are handed from start-up to share and to ask for
// a rating: references to the one Sharing and the one Rating of the run.
namespace orv {

class Sharing;
class Rating;

struct SocialFeatures {
    Sharing& sharing;
    Rating& rating;
};

} // namespace orv
