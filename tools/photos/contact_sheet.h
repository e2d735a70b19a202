// A contact sheet: for a sample of keys, their four pictures side by side with
// the answer in every language, to judge whether each reads as a fair puzzle.
#pragma once

#include <string>

namespace orv::photos {

// Reads <res>/content/master.json, names/<code>.json and the pictures under
// <res>/content/arcade. `keysCsv` picks keys ("a,b,c"); when empty, `sample`
// keys spread evenly over the playing order; `cell` is the picture size
// on the sheet. Ten keys per sheet: a longer
// list writes OUT-1.png, OUT-2.png, ... Returns the exit code.
int makeContactSheet(const std::string& res, const std::string& out, const std::string& keysCsv,
                     int sample, int cell = 124);

} // namespace orv::photos
