#include "app/script_driver.h"

#include "platform/engine/engine.h"

#include "app/scene_dump.h"
#include "platform/base/files.h"
#include "platform/base/quote.h"
#include "platform/base/utf8.h"
#include "platform/engine/engine.h"
#include "platform/push/push.h"
#include "platform/services/services.h"
#include "platform/stage/alert.h"
#include "platform/stage/focus.h"
#include "platform/stage/keys.h"
#include "platform/stage/pad.h"
#include "platform/system/launch.h"
#include "platform/window/backend.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

namespace orv {

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
// Bounds for numbers from a script, so every conversion stays in range and a
// typo cannot stall a run: an hour of virtual time per wait (216 000 frames),
// coordinates well past any screen, a thousand steps per drag.
constexpr double kMaxWaitMs = 3'600'000;
constexpr double kMaxCoordinate = 100'000;
constexpr double kMaxDragSteps = 1000;
constexpr double kMaxAlertButton = 100;

// The blanks the word splitter (operator>>) skips, so a line the trimmer
// keeps always has a first word.
constexpr const char* kBlanks = " \t\r\n\v\f";

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(kBlanks);
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

std::optional<double> number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Numbers from words[from..from+count); nothing when any is missing or not a number.
std::optional<std::vector<float>> numbers(const std::vector<std::string>& words, size_t from,
                                          size_t count) {
    if (words.size() < from + count) return std::nullopt;
    std::vector<float> out;
    for (size_t i = from; i < from + count; ++i) {
        auto v = number(words[i]);
        if (!v || std::fabs(*v) > kMaxCoordinate) return std::nullopt;
        out.push_back(static_cast<float>(*v));
    }
    return out;
}

std::optional<TouchPhase> phaseNamed(const std::string& s) {
    if (s == "began") return TouchPhase::Began;
    if (s == "moved") return TouchPhase::Moved;
    if (s == "ended") return TouchPhase::Ended;
    if (s == "cancelled") return TouchPhase::Cancelled;
    return std::nullopt;
}

} // namespace

void ScriptDriver::advance(double ms) {
    // Frames of 1/60 s; the last is cut short so the clock lands exactly.
    const double target = engine_.clock.now() + std::max(0.0, ms);
    while (engine_.clock.now() + 1e-9 < target) {
        // A frame never runs ahead of a transfer that is under way by more
        // than its own length of real time, so loopback answers land within
        // a few frames instead of after the whole wait.
        const auto& services = engine_.services.services;
        if (HttpService* http = services ? services->http.get() : nullptr;
            http && http->pending() > 0)
            http->waitForActivity(static_cast<int>(kFrameMs));
        engine_.advanceFrame(std::min(kFrameMs, target - engine_.clock.now()));
    }
}

std::optional<int> ScriptDriver::fail(int code, const std::string& message) {
    err_ << "orvinda: " << message;
    if (lineNumber_ > 0) err_ << " (script line " << lineNumber_ << ")";
    err_ << std::endl;
    return code;
}

int ScriptDriver::run(std::istream& script) {
    std::string line;
    while (std::getline(script, line)) {
        ++lineNumber_;
        if (auto code = execute(line)) return *code;
    }
    return 0; // a script without quit ends the run cleanly
}

std::optional<int> ScriptDriver::execute(const std::string& raw) {
    const Engine::Use use(engine_); // what the command does, it does to this engine
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') return std::nullopt;
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    if (words.empty()) return std::nullopt;
    const std::string& cmd = words[0];
    // Everything after the command word, as typed.
    const std::string rest = trim(line.substr(cmd.size()));
    auto bad = [&](const std::string& usage) {
        return fail(2, "bad arguments: " + quoteInput(line) + " (usage: " + usage + ")");
    };

    std::optional<int> result;
    if (cmd == "tap" || cmd == "touch" || cmd == "drag") hideFocusRing(); // the pointer is used
    if (cmd == "tap") {
        auto p = numbers(words, 1, 2);
        if (!p || words.size() != 3) return bad("tap X Y");
        injectTouch(TouchPhase::Began, (*p)[0], (*p)[1]);
        injectTouch(TouchPhase::Ended, (*p)[0], (*p)[1]);
    } else if (cmd == "touch") {
        auto phase = words.size() > 1 ? phaseNamed(words[1]) : std::nullopt;
        auto p = numbers(words, 2, 2);
        if (!phase || !p || words.size() != 4) return bad("touch began|moved|ended|cancelled X Y");
        injectTouch(*phase, (*p)[0], (*p)[1]);
    } else if (cmd == "drag") {
        auto p = numbers(words, 1, 4);
        if (!p || words.size() < 5 || words.size() > 6) return bad("drag X1 Y1 X2 Y2 [N]");
        int steps = 10;
        if (words.size() == 6) {
            auto n = number(words[5]);
            if (!n || *n < 1 || *n > kMaxDragSteps || *n != std::floor(*n))
                return bad("drag X1 Y1 X2 Y2 [N] (N up to 1000)");
            steps = static_cast<int>(*n);
        }
        const float x1 = (*p)[0], y1 = (*p)[1], x2 = (*p)[2], y2 = (*p)[3];
        // A frame between phases, as a finger moving on a real screen.
        injectTouch(TouchPhase::Began, x1, y1);
        for (int i = 1; i <= steps; ++i) {
            advance(kFrameMs);
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            injectTouch(TouchPhase::Moved, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        }
        advance(kFrameMs);
        injectTouch(TouchPhase::Ended, x2, y2);
    } else if (cmd == "wait") {
        auto ms = words.size() == 2 ? number(words[1]) : std::nullopt;
        if (!ms || *ms < 0 || *ms > kMaxWaitMs) return bad("wait MS (up to 3600000)");
        advance(*ms);
    } else if (cmd == "key") {
        if (rest.empty()) return bad("key TEXT");
        if (isNamedKey(rest)) {
            dispatchKey(rest);
        } else {
            // Typed text arrives one character at a time, as from a keyboard.
            for (const std::string& ch : utf8Chars(rest))
                dispatchKey(ch);
        }
    } else if (cmd == "pad") {
        const auto button = words.size() == 2 ? padButtonNamed(words[1]) : std::nullopt;
        if (!button) return bad("pad a|b|x|y|start|back|up|down|left|right");
        dispatchPad(*button);
    } else if (cmd == "suspend" || cmd == "resume") {
        if (words.size() != 1) return bad(cmd);
        dispatchSystemEvent(cmd == "suspend" ? "applicationSuspend" : "applicationResume");
    } else if (cmd == "alert") {
        if (words.size() != 2) return bad("alert N | alert cancel");
        if (words[1] == "cancel") {
            if (!cancelOpenAlert()) err_ << "orvinda: alert cancel: no alert is open" << std::endl;
        } else {
            auto n = number(words[1]);
            if (!n || *n < 1 || *n > kMaxAlertButton || *n != std::floor(*n))
                return bad("alert N | alert cancel");
            if (!pressAlertButton(static_cast<int>(*n)))
                err_ << "orvinda: alert " << quoteInput(words[1])
                     << ": no such button on an open alert" << std::endl;
        }
    } else if (cmd == "notify") {
        const auto message = pushMessageJson(rest);
        if (!message) return bad("notify JSON (a JSON object)");
        if (!deliverNotification(*message))
            err_ << "orvinda: notify: nothing receives push messages" << std::endl;
    } else if (cmd == "shot") {
        if (words.size() != 2) return bad("shot FILE.png");
        if (!backend_ || !backend_->saveShot(words[1]))
            return fail(1, "cannot write the shot " + quoteInput(words[1]));
    } else if (cmd == "dump") {
        if (words.size() > 2) return bad("dump [FILE]");
        const std::string text =
            dumpScene(stage()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (words.size() == 1) {
            out_ << text << '\n';
        } else if (!writeFileAtomic(words[1], text + "\n")) {
            return fail(1, "cannot write the dump " + quoteInput(words[1]));
        }
    } else if (cmd == "quit") {
        result = 0;
    } else {
        return fail(2, "unknown script command: " + quoteInput(cmd));
    }
    out_.flush();
    return result;
}

} // namespace orv
