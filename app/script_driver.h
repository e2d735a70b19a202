#pragma once
// The automation driver: runs script commands against the headless game, one
// a line, on the virtual clock. With standard input as the script, each
// command is carried out as it arrives and its output flushed at once, so
// another program can drive the game interactively.
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/stage/display.h"

namespace orv {

class Backend;
class Engine;

class ScriptDriver {
public:
    // Commands act on `engine`; `backend` draws shots (null when there is
    // none: shots then fail).
    ScriptDriver(Engine& engine, Backend* backend, std::ostream& out, std::ostream& err)
        : engine_(engine), backend_(backend), out_(out), err_(err) {}

    // Runs until `quit` or the end of the script; the process exit code: 0
    // when fine, 2 for an unknown command or bad arguments, 1 when a shot
    // or dump cannot be written.
    int run(std::istream& script);
    // One line; nothing to go on, or the exit code to stop with.
    std::optional<int> execute(const std::string& line);

    // Advances the clock by `ms` in frames of 1/60 s (the last one shorter).
    void advance(double ms);

    // Every command's usage and help, as --help lists them.
    [[nodiscard]] static std::vector<std::pair<std::string, std::string>> commandHelp();

private:
    // One line, split: the line as typed (trimmed), its words, and
    // everything after the command word.
    struct Command {
        const std::string& line;
        const std::vector<std::string>& words;
        std::string rest;
    };
    // One command: the names it answers to, its usage and help for --help,
    // and what carries it out (nothing to go on, or the exit code). A new
    // command is a row here and a member below.
    struct CommandRow {
        std::vector<std::string> names;
        std::string usage;
        std::string help;
        std::optional<int> (ScriptDriver::*run)(const Command&);
    };
    static const std::vector<CommandRow>& commandTable();

    std::optional<int> tap(const Command& c);
    std::optional<int> touch(const Command& c);
    std::optional<int> drag(const Command& c);
    std::optional<int> wait(const Command& c);
    std::optional<int> key(const Command& c);
    // wheel DY [X Y]: the mouse wheel over the point, or over where the
    // pointer was last (the last touch; the stage's middle before any).
    std::optional<int> wheel(const Command& c);
    std::optional<int> pad(const Command& c);
    std::optional<int> systemEvent(const Command& c); // suspend, resume
    std::optional<int> alert(const Command& c);
    std::optional<int> notify(const Command& c);
    std::optional<int> shot(const Command& c);
    std::optional<int> dump(const Command& c);
    std::optional<int> quit(const Command& c);

    std::optional<int> bad(const Command& c, const std::string& usage);
    std::optional<int> fail(int code, const std::string& message);

    Engine& engine_;
    Backend* backend_;
    std::ostream& out_;
    std::ostream& err_;
    int lineNumber_ = 0;
    Point pointer_{screenWidth / 2, screenHeight / 2};
};

} // namespace orv
