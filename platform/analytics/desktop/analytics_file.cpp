// Analytics on the desktop: one JSON line per event in analytics.jsonl in
// the documents directory. At 1 MiB the file becomes analytics.1.jsonl
// (replacing the older one) and a fresh file starts, so it never grows
// without bound. The service key is a setting and is never written.
#include "platform/analytics/desktop/analytics_file.h"
#include "platform/analytics/analytics.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/time/clock.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace orv {
namespace {
namespace fs = std::filesystem;

class FileAnalytics final : public AnalyticsService {
public:
    FileAnalytics(fs::path directory, std::uintmax_t rotateAt)
        : dir_(std::move(directory)), rotateAt_(rotateAt) {}

    void start(const std::string&) override {}

    void logEvent(const std::string& name) override {
        // Without a fixed directory: the documents directory of the moment.
        const fs::path dir = dir_.empty() ? directories().documents : dir_;
        if (dir.empty()) return;
        const fs::path file = dir / "analytics.jsonl", old = dir / "analytics.1.jsonl";
        nlohmann::json j = {{"t", wallClockSeconds()}, {"event", name}};
        const std::string line =
            j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        if (!ec && size + line.size() > rotateAt_) fs::rename(file, old, ec);
        // Never waits (a FIFO nobody reads in the log's place is skipped), and
        // readable by this user only, as the rest of the game's data.
        const int fd = ::open(
            file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
        if (fd < 0) return;
        // One write per line: appends from a second game instance interleave
        // by whole lines.
        if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            logLine("analytics: could not write " + file.string());
        ::close(fd);
    }

private:
    fs::path dir_;
    std::uintmax_t rotateAt_;
};

} // namespace

std::unique_ptr<AnalyticsService> makeFileAnalytics(const std::filesystem::path& directory,
                                                    std::uintmax_t rotateAt) {
    return std::make_unique<FileAnalytics>(directory, rotateAt);
}

} // namespace orv
