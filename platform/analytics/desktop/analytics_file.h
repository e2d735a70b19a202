#pragma once
#include "platform/analytics/analytics.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace orv {
// Appends events to `directory`/analytics.jsonl (the documents directory
// when empty), rotated at `rotateAt` bytes.
std::unique_ptr<AnalyticsService> makeFileAnalytics(const std::filesystem::path& directory = {},
                                                    std::uintmax_t rotateAt = 1u << 20);
} // namespace orv
