/*
 * Builds each trace line as a JSON object, hands it to the sink and keeps a copy for looking back.
 */
#include "platform/base/trace.h"

#include "platform/base/current.h"

namespace orv {

void Trace::record(const std::string& kind, nlohmann::json fields) {
    nlohmann::json line = nlohmann::json::object();
    line["t"] = clock_ ? clock_->traceMs() : 0.0;
    line["kind"] = kind;
    // Fields that are not an object are dropped; the line still goes out with its time and kind.
    if (fields.is_object()) {
        for (auto& [k, v] : fields.items())
            line[k] = std::move(v);
    }
    if (sink_) sink_->traceLine(line);
    // Comes after the sink, since the move empties the line.
    if (keep_) lines_.push_back(std::move(line));
}

std::vector<nlohmann::json> Trace::linesOfKind(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& l : lines_)
        if (l.value("kind", "") == kind) out.push_back(l);
    return out;
}

Trace& trace() {
    return Current<Trace>::require();
}

} // namespace orv
