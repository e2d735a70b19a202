#pragma once
// The trace: one JSON line per platform action (sound played, link opened,
// alert shown, request answered ...), so tests and scripts can see what the
// game asked of the outside world. Written by the platform only.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace orv {

class Trace {
public:
    using Sink = std::function<void(const nlohmann::json&)>;

    // Records one action. `kind` is the action ("sound", "openURL", ...);
    // `fields` are merged in beside "t" (clock ms) and "kind".
    void record(const std::string& kind, nlohmann::json fields = nlohmann::json::object());

    // Where lines go: a file (--trace FILE), a test's collector, or nowhere.
    void setSink(Sink sink) { sink_ = std::move(sink); }
    // The clock that stamps each line, in milliseconds.
    void setClock(std::function<double()> nowMs) { nowMs_ = std::move(nowMs); }

    // Every line recorded so far is also kept, so tests can look back; the
    // app turns that off (its lines go to the sink, and a long run would
    // hold them all).
    void setKeepLines(bool keep) {
        keep_ = keep;
        if (!keep) lines_.clear();
    }
    [[nodiscard]] const std::vector<nlohmann::json>& lines() const { return lines_; }
    [[nodiscard]] std::vector<nlohmann::json> linesOfKind(const std::string& kind) const;
    void clear() { lines_.clear(); }

private:
    Sink sink_;
    std::function<double()> nowMs_;
    std::vector<nlohmann::json> lines_;
    bool keep_ = true;
};

// The one trace of the running app.
Trace& trace();

} // namespace orv
