// The rating prompt's counter, rewritten by a child killed at random
// moments: it holds the old or the new count, never a mix, and no count the
// child was told was written is lost.
#include "tests/platform/kill_harness.h"

#include "content/lang.h"
#include "platform/services/services.h"
#include "platform/stage/display.h"
#include "setup/rules.h"
#include "social/rating.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace orv {
namespace {

namespace fs = std::filesystem;
using namespace orv::testing;

INSTANTIATE_TEST_SUITE_P(Files, KilledWhileRewriting,
                         ::testing::Values(RewrittenFile{
                             "RatingCounter", "r.cfg",
                             [](const fs::path& dir, int) {
                                 // Each call counts one on from what the file holds.
                                 static const bool ready = (useRecordingServices(), true);
                                 static const std::shared_ptr<Group> layer = newGroup(nullptr);
                                 static const Rules rules;
                                 static const Lang lang; // no texts: their keys
                                 static Rating rating(dir, services(), rules, lang, *layer);
                                 (void)ready;
                                 rating.offerRating(0);
                             },
                             [](const std::string& content) {
                                 const int k = std::atoi(content.c_str());
                                 return content == std::to_string(k) ? k : -1;
                             }}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace orv
