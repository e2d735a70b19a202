// A contact sheet: for every key (or a sample), its four pictures side by side
// with the answer in every language and the credits, to judge whether each
// reads as a fair puzzle.
#pragma once

#include <string>

namespace orv::photos {

// Reads <res>/content/master.json, names/<code>.json and the pictures under
// <res>/content/arcade. `keysCsv` picks keys ("a,b,c"); when empty, `sample`
// keys spread evenly over the playing order, or all of them for 0; `cell` is
// the picture size on the sheet. Thirty keys per sheet, in two columns: a
// longer list writes OUT-1.png, OUT-2.png, ... Returns the exit code.
int makeContactSheet(const std::string& res, const std::string& out, const std::string& keysCsv,
                     int sample, int cell = 124);

} // namespace orv::photos
