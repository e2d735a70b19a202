#pragma once
// The trace: one JSON line per platform action (sound played, link opened,
// alert shown, request answered ...), so tests and scripts can see what the
// game asked of the outside world. Written by the platform only.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace orv {

// Where lines go as they are recorded: a file (--trace FILE) or nowhere.
class TraceSink {
public:
    virtual void traceLine(const nlohmann::json& line) = 0;

protected:
    ~TraceSink() = default;
};

// What stamps each line, in milliseconds: the engine's clock.
class TraceClock {
public:
    [[nodiscard]] virtual double traceMs() const = 0;

protected:
    ~TraceClock() = default;
};

class Trace {
public:
    // Records one action. `kind` is the action ("sound", "openURL", ...);
    // `fields` are merged in beside "t" (clock ms) and "kind".
    void record(const std::string& kind, nlohmann::json fields = nlohmann::json::object());

    // Neither is owned; null: nowhere, or every line at 0.
    void setSink(TraceSink* sink) { sink_ = sink; }
    void setClock(const TraceClock* clock) { clock_ = clock; }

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
    TraceSink* sink_ = nullptr;
    const TraceClock* clock_ = nullptr;
    std::vector<nlohmann::json> lines_;
    bool keep_ = true;
};

// The trace of the engine in use.
Trace& trace();

} // namespace orv
