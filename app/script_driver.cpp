/*
 * Reads script lines and turns each into input, events or output for one engine. execute() trims
 * and splits a line, finds its row in the command table and calls that row's member, which checks
 * its arguments, acts, and gives back nothing to carry on or an exit code that ends run(). The
 * driver moves the clock only in advance(), which wait and drag call, so other commands act at the
 * current instant. The pointer position is shared: tap, touch, drag and a wheel with a point set
 * it, and a later wheel without one reads it.
 */
#include "app/script_driver.h"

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
#include "platform/stage/scroll_view.h"
#include "platform/system/launch.h"
#include "platform/window/backend.h"

#include <algorithm>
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
// Keeps the cast to int in alert() in range; whether an open alert has such a button is for
// pressAlertButton() to tell.
constexpr double kMaxAlertButton = 100;
constexpr double kMaxWheelNotches = 1000;

// The blanks the word splitter (operator>>) skips, so a line the trimmer
// keeps always has a first word.
constexpr const char* kBlanks = " \t\r\n\v\f";

// Cuts blanks at the two ends only; those inside stay, which key and notify need for their text. A
// line of nothing but blanks gives an empty string.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(kBlanks);
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

std::optional<double> number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // make a good number look bad.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The whole word must be used up: "12px" stops at the p and is refused. "1e999" fails on
    // errno, "nan" and "inf" on the finite test.
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Numbers from words[from..from+count); nothing when any is missing or not a number.
std::optional<std::vector<float>> numbers(const std::vector<std::string>& words, size_t from,
                                          size_t count) {
    // Words after the ones asked for are no error here, so callers check the exact count
    // themselves.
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
    // The small slack keeps a rounding remainder from costing one more, almost empty frame. A wait
    // of 40 ms runs frames of 16.67, 16.67 and 6.67 ms.
    while (engine_.clock.now() + 1e-9 < target) {
        // A frame never runs ahead of a transfer that is under way by more
        // than its own length of real time, so loopback answers land within
        // a few frames instead of after the whole wait.
        const auto& services = engine_.services.services;
        // Looked up anew for each frame. Without services, without HTTP or with nothing pending,
        // the frames run at once with no real waiting.
        if (HttpService* http = services ? services->http.get() : nullptr;
            http && http->pending() > 0)
            http->waitForActivity(static_cast<int>(kFrameMs));
        engine_.advanceFrame(std::min(kFrameMs, target - engine_.clock.now()));
    }
}

// Hands the code back so that a command can return the call directly. The line number is left out
// while it is 0, as when execute() is called without run().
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

// Every command, in the order --help lists them: its names, its usage and
// help as --help shows them, and the member that carries it out.
const std::vector<ScriptDriver::CommandRow>& ScriptDriver::commandTable() {
    // Built on first use. execute() runs the first row that has the name, so a name repeated in a
    // later row would not be reached there.
    static const std::vector<CommandRow> rows = {
        {{"tap"}, "tap X Y", "a whole touch (began, ended) at logical X, Y", &ScriptDriver::tap},
        {{"touch"},
         "touch PHASE X Y",
         "one phase: began | moved | ended | cancelled",
         &ScriptDriver::touch},
        {{"drag"},
         "drag X1 Y1 X2 Y2 [N]",
         "began, N moved steps (default 10) a frame apart, ended",
         &ScriptDriver::drag},
        {{"wait"}, "wait MS", "advance the clock, frame by frame (1/60 s)", &ScriptDriver::wait},
        {{"key"},
         "key TEXT",
         "type on the keyboard; these names are keys, not text:\n"
         "Backspace Delete Escape Return Ctrl+Return Tab Shift+Tab\n"
         "Space Up Down Left Right Home End PageUp PageDown F1",
         &ScriptDriver::key},
        {{"pad"},
         "pad BUTTON",
         "a gamepad button: a b x y start back up down left right",
         &ScriptDriver::pad},
        {{"wheel"},
         "wheel DY [X Y]",
         "the mouse wheel turned DY notches (48 units each) over\n"
         "X, Y, else over the last touch (the middle before\n"
         "any), as SDL counts them: positive away from you\n"
         "shows what lies above, negative scrolls down;\n"
         "fractions as from a touchpad",
         &ScriptDriver::wheel},
        {{"suspend", "resume"},
         "suspend | resume",
         "application events",
         &ScriptDriver::systemEvent},
        {{"alert"},
         "alert N | alert cancel",
         "press button N (1-based) of the open alert, or cancel it",
         &ScriptDriver::alert},
        {{"notify"}, "notify JSON", "deliver a push message (below)", &ScriptDriver::notify},
        {{"shot"},
         "shot FILE.png",
         "save the screen as drawn, at the device's pixel size",
         &ScriptDriver::shot},
        {{"dump"},
         "dump [FILE]",
         "the display tree as JSON (one line on standard output\nwithout FILE)",
         &ScriptDriver::dump},
        {{"quit"}, "quit", "end the run", &ScriptDriver::quit},
    };
    return rows;
}

std::vector<std::pair<std::string, std::string>> ScriptDriver::commandHelp() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const CommandRow& row : commandTable())
        out.emplace_back(row.usage, row.help);
    return out;
}

// The words serve commands with separate arguments, while rest keeps the text as typed: for "key a
// b" the words are key, a and b, but rest still holds both blanks.
std::optional<int> ScriptDriver::execute(const std::string& raw) {
    const Engine::Use use(engine_); // what the command does, it does to this engine
    const std::string line = trim(raw);
    // A # makes a remark only as the first character after the blanks, so "key #" still types one.
    if (line.empty() || line[0] == '#') return std::nullopt;
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    if (words.empty()) return std::nullopt;
    const std::string& name = words[0];
    for (const CommandRow& row : commandTable()) {
        if (std::find(row.names.begin(), row.names.end(), name) == row.names.end()) continue;
        // Everything after the command word, as typed.
        const Command command{line, words, trim(line.substr(name.size()))};
        // The command refers to this call's line and words, so a member must not keep it past its
        // return.
        const std::optional<int> result = (this->*row.run)(command);
        out_.flush();
        return result;
    }
    return fail(2, "unknown script command: " + quoteInput(name));
}

// Ends the script with code 2, so nothing after a mistyped command is run.
std::optional<int> ScriptDriver::bad(const Command& c, const std::string& usage) {
    return fail(2, "bad arguments: " + quoteInput(c.line) + " (usage: " + usage + ")");
}

// Both phases are sent at the same instant of the virtual clock, with no frame between them. The
// count is tested as well because numbers() ignores extra words.
std::optional<int> ScriptDriver::tap(const Command& c) {
    auto p = numbers(c.words, 1, 2);
    if (!p || c.words.size() != 3) return bad(c, "tap X Y");
    hideFocusRing(); // the pointer is used
    injectTouch(TouchPhase::Began, (*p)[0], (*p)[1]);
    injectTouch(TouchPhase::Ended, (*p)[0], (*p)[1]);
    pointer_ = {(*p)[0], (*p)[1]};
    return std::nullopt;
}

// Sends a single phase and keeps no record of a touch under way; the script itself has to follow
// began with ended or cancelled, and to wait in between if time should pass.
std::optional<int> ScriptDriver::touch(const Command& c) {
    auto phase = c.words.size() > 1 ? phaseNamed(c.words[1]) : std::nullopt;
    auto p = numbers(c.words, 2, 2);
    if (!phase || !p || c.words.size() != 4) return bad(c, "touch began|moved|ended|cancelled X Y");
    hideFocusRing();
    injectTouch(*phase, (*p)[0], (*p)[1]);
    pointer_ = {(*p)[0], (*p)[1]};
    return std::nullopt;
}

// N steps take N + 1 frames, one before each moved phase and one before ended; the default 10 make
// about 183 ms.
std::optional<int> ScriptDriver::drag(const Command& c) {
    auto p = numbers(c.words, 1, 4);
    if (!p || c.words.size() < 5 || c.words.size() > 6) return bad(c, "drag X1 Y1 X2 Y2 [N]");
    hideFocusRing();
    int steps = 10;
    if (c.words.size() == 6) {
        auto n = number(c.words[5]);
        if (!n || *n < 1 || *n > kMaxDragSteps || *n != std::floor(*n))
            return bad(c, "drag X1 Y1 X2 Y2 [N] (N up to 1000)");
        steps = static_cast<int>(*n);
    }
    const float x1 = (*p)[0], y1 = (*p)[1], x2 = (*p)[2], y2 = (*p)[3];
    // A frame between phases, as a finger moving on a real screen.
    injectTouch(TouchPhase::Began, x1, y1);
    for (int i = 1; i <= steps; ++i) {
        advance(kFrameMs);
        // Worked out from the start each time, so rounding does not add up and the last step lands
        // on the end. From 0 to 100 in 4 steps the moves are at 25, 50, 75 and 100.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        injectTouch(TouchPhase::Moved, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
    }
    advance(kFrameMs);
    injectTouch(TouchPhase::Ended, x2, y2);
    pointer_ = {x2, y2};
    return std::nullopt;
}

// A wait of 0 is accepted and runs no frame.
std::optional<int> ScriptDriver::wait(const Command& c) {
    auto ms = c.words.size() == 2 ? number(c.words[1]) : std::nullopt;
    if (!ms || *ms < 0 || *ms > kMaxWaitMs) return bad(c, "wait MS (up to 3600000)");
    advance(*ms);
    return std::nullopt;
}

// The whole rest is compared with the key names: "key Tab" presses Tab, while "key Tab x" types
// five characters, the blank among them.
std::optional<int> ScriptDriver::key(const Command& c) {
    if (c.rest.empty()) return bad(c, "key TEXT");
    if (isKeyName(c.rest)) {
        dispatchKey(c.rest);
    } else {
        // Typed text arrives one character at a time, as from a keyboard.
        for (const std::string& ch : utf8Chars(c.rest))
            dispatchKey(ch);
    }
    return std::nullopt;
}

std::optional<int> ScriptDriver::wheel(const Command& c) {
    auto dy = c.words.size() >= 2 ? number(c.words[1]) : std::nullopt;
    auto at = numbers(c.words, 2, 2);
    // The point is given whole or not at all: two words pass without it, four need both numbers,
    // and three are refused.
    if (!dy || std::fabs(*dy) > kMaxWheelNotches ||
        (c.words.size() != 2 && (!at || c.words.size() != 4)))
        return bad(c, "wheel DY [X Y]");
    if (at) pointer_ = {(*at)[0], (*at)[1]};
    // The same way in as the window's wheel, which knows the pointer on the stage.
    injectWheel(pointer_, static_cast<float>(*dy));
    return std::nullopt;
}

std::optional<int> ScriptDriver::pad(const Command& c) {
    const auto button = c.words.size() == 2 ? padButtonNamed(c.words[1]) : std::nullopt;
    if (!button) return bad(c, "pad a|b|x|y|start|back|up|down|left|right");
    dispatchPad(*button);
    return std::nullopt;
}

// Both names share one table row, so the command word itself tells which event to send; execute()
// has already made sure it is one of the two.
std::optional<int> ScriptDriver::systemEvent(const Command& c) {
    const std::string& name = c.words[0];
    if (c.words.size() != 1) return bad(c, name);
    dispatchSystemEvent(name == "suspend" ? "applicationSuspend" : "applicationResume");
    return std::nullopt;
}

// A malformed argument ends the run, but a missing alert or button is only reported and the script
// goes on.
std::optional<int> ScriptDriver::alert(const Command& c) {
    if (c.words.size() != 2) return bad(c, "alert N | alert cancel");
    if (c.words[1] == "cancel") {
        if (!cancelOpenAlert()) err_ << "orvinda: alert cancel: no alert is open" << std::endl;
        return std::nullopt;
    }
    auto n = number(c.words[1]);
    if (!n || *n < 1 || *n > kMaxAlertButton || *n != std::floor(*n))
        return bad(c, "alert N | alert cancel");
    if (!pressAlertButton(static_cast<int>(*n)))
        err_ << "orvinda: alert " << quoteInput(c.words[1]) << ": no such button on an open alert"
             << std::endl;
    return std::nullopt;
}

// Takes rest rather than the words, since JSON may hold blanks; it has to fit on the one script
// line. A message that nothing receives does not end the run.
std::optional<int> ScriptDriver::notify(const Command& c) {
    const auto message = pushMessageJson(c.rest);
    if (!message) return bad(c, "notify JSON (a JSON object)");
    if (!deliverNotification(*message))
        err_ << "orvinda: notify: nothing receives push messages" << std::endl;
    return std::nullopt;
}

// The file name is a single word, so a path with a blank in it is refused as bad arguments.
std::optional<int> ScriptDriver::shot(const Command& c) {
    if (c.words.size() != 2) return bad(c, "shot FILE.png");
    if (!backend_ || !backend_->saveShot(c.words[1]))
        return fail(1, "cannot write the shot " + quoteInput(c.words[1]));
    return std::nullopt;
}

std::optional<int> ScriptDriver::dump(const Command& c) {
    if (c.words.size() > 2) return bad(c, "dump [FILE]");
    // An indent of -1 keeps the JSON on one line, so a reader can take one line as one dump.
    // Invalid UTF-8 is replaced, where the library's default handler would throw.
    const std::string text =
        dumpScene(stage()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (c.words.size() == 1) {
        out_ << text << '\n';
    } else if (!writeFileAtomic(c.words[1], text + "\n")) {
        return fail(1, "cannot write the dump " + quoteInput(c.words[1]));
    }
    return std::nullopt;
}

// A 0 is still a value, so run() stops on it; an empty result would mean carry on. Words after
// quit are ignored.
std::optional<int> ScriptDriver::quit(const Command&) {
    return 0;
}

} // namespace orv
