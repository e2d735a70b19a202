#pragma once
// The content tools by name, as a developer runs them from the command line:
//   orvinda --test-build --content-tool NAME [ARGS...]
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace orv {

class Game;
class ToolConsole;

// Runs the tool NAME with its command-line arguments on `game`. Nothing when the game
// should go on running (the screenshot button), else the exit code: 0 when
// the tool ran and found nothing wrong, 1 when a check found problems, 2 for
// a tool that cannot run (unknown name, bad arguments, a release build).
// Usage errors go to `err`; reports go to `console` and the report file.
[[nodiscard]] std::optional<int> runContentTool(const Game& game, const std::string& name,
                                                const std::vector<std::string>& args,
                                                ToolConsole& console, std::ostream& err);
// True for tools that end the run once their report is out (all but the
// screenshot button), so the app need not open a window for them.
[[nodiscard]] bool contentToolEndsRun(const std::string& name);

} // namespace orv
