/*
 * Turns the program's arguments into a CommandLine: launch options, the help and version flags,
 * and at most one error. Arguments are read left to right and reading stops at the first error, so
 * the options are complete only when the error is empty; callers must look at it first. Values
 * with a fixed form (platform, device, language, seconds, addresses, push message) are checked as
 * they are read, so later code can use them unchecked. Options that need no window switch the run
 * to headless once the whole line has been read. The help text is kept here too and has to be
 * changed along with the parser.
 */
#include "app/command_line.h"

#include "app/content_tool_command.h"
#include "platform/base/quote.h"
#include "platform/engine/engine.h"
#include "platform/net/http.h"
#include "platform/push/push.h"
#include "platform/system/system_language.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace orv {

namespace {

// The whole string must be one decimal number. strtoll stops at the first character it cannot use,
// so the end pointer is compared with the string's end: "12x" stops after 2 of 3 characters and
// gives nothing. errno is cleared first because strtoll sets it on overflow but does not reset it
// on success. The empty string needs its own test, since it would pass the end test and read as 0.
// A sign and leading blanks are accepted, as strtoll accepts them.
std::optional<std::int64_t> parseInteger(const std::string& s) {
    if (s.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size()) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

// The separator goes in front of a name once something has been written, so one name stands alone
// and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

} // namespace

// Does not print or exit: the caller decides what to do with an error, --help or --version. When
// an option is repeated, the later value replaces the earlier one.
CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    LaunchOptions& o = cl.options;
    o.args = args;
    // Index 0 is the program's own name. The error test in the loop condition keeps the first
    // error from being overwritten by a later one.
    for (size_t i = 1; i < args.size() && cl.error.empty(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            // Split at the first '=' only, so a value may contain more of them: "--trace=a=b"
            // becomes "--trace" and "a=b". Arguments with a single dash are not split.
            if (auto eq = arg.find('='); eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        // The option's value: after '=' or the next argument.
        auto value = [&]() -> std::optional<std::string> {
            // An empty value after '=' still counts as given: "--script=" does not go on to take
            // the next argument.
            if (inlineValue) return inlineValue;
            // Moves the loop's own index, so the value is not read again as an option. The next
            // argument is taken whatever it looks like: "--trace --headless" names a trace file
            // "--headless". Call this at most once per option.
            if (i + 1 < args.size()) return args[++i];
            cl.error = "option " + quoteInput(arg) + " needs a value";
            return std::nullopt;
        };
        // The target is set even when a value was wrongly given; the error ends the parsing, and
        // the caller must look at it before the flags.
        auto flag = [&](bool& target) {
            if (inlineValue) cl.error = "option " + quoteInput(arg) + " takes no value";
            target = true;
        };

        if (arg == "--help" || arg == "-h") {
            flag(cl.help);
        } else if (arg == "--version") {
            flag(cl.version);
        } else if (arg == "--headless") {
            flag(o.headless);
        } else if (arg == "--test-build") {
            flag(o.testBuild);
        } else if (arg == "--simulator") {
            flag(o.simulator);
        } else if (arg == "--fullscreen") {
            flag(o.fullscreen);
        } else if (arg == "--script") {
            if (auto v = value()) o.script = *v;
        } else if (arg == "--data-dir") {
            if (auto v = value()) {
                // Reached by "--data-dir=" and by an empty next argument; value() reports only an
                // argument that is absent.
                if (v->empty())
                    cl.error = "option --data-dir needs a directory, not an empty name";
                else
                    o.dataDir = *v;
            }
        } else if (arg == "--resources") {
            if (auto v = value()) o.resources = *v;
        } else if (arg == "--platform") {
            if (auto v = value()) {
                if (*v != "ios" && *v != "android")
                    cl.error = "option --platform takes ios or android, not " + quoteInput(*v);
                else
                    o.platform = *v;
            }
        } else if (arg == "--device") {
            if (auto v = value()) {
                // Only the answer matters here and the probe is dropped. The name is stored, and
                // the profile is looked up again when the platform is prepared, where the result
                // is not tested, so an unknown name has to be stopped here.
                DeviceProfile probe;
                if (!deviceProfileByName(*v, probe))
                    cl.error = "unknown device: " + quoteInput(*v) +
                               " (known: " + joined(deviceProfileNames()) + ")";
                else
                    o.device = *v;
            }
        } else if (arg == "--system-language") {
            // Taken as a locale is written (de, de_DE, de-DE, DE, de_DE.UTF-8):
            // its language is what the system reports.
            if (auto v = value()) {
                // What is stored is the code languageFromLocale gives back, not the text as typed.
                if (auto code = languageFromLocale(v->c_str(), nullptr, nullptr, nullptr))
                    o.systemLanguage = *code;
                else
                    cl.error = "option --system-language takes a language code such as de, de_DE "
                               "or de_DE.UTF-8, not " +
                               quoteInput(*v);
            }
        } else if (arg == "--epoch") {
            if (auto v = value()) {
                // Negative seconds pass as well, and "--epoch -5" works because value() takes the
                // next argument even when it starts with a dash.
                if (auto n = parseInteger(*v))
                    o.epoch = *n;
                else
                    cl.error = "option --epoch takes whole seconds, not " + quoteInput(*v);
            }
        } else if (arg == "--trace") {
            if (auto v = value()) o.tracePath = *v;
        } else if (arg == "--content-base") {
            if (auto v = value()) {
                // Only the form of the address is looked at; nothing is contacted while the
                // command line is read.
                if (!isHttpUrl(*v))
                    cl.error = "option --content-base takes an http or https address, not " +
                               quoteInput(*v);
                else
                    o.contentBase = *v;
            }
        } else if (arg == "--push-base") {
            if (auto v = value()) {
                if (!isHttpUrl(*v))
                    cl.error =
                        "option --push-base takes an http or https address, not " + quoteInput(*v);
                else
                    o.pushBase = *v;
            }
        } else if (arg == "--notification") {
            // Rejected here as `notify` rejects it: a message that cannot be
            // read must not start a game that silently ignores it.
            if (auto v = value()) {
                if (!pushMessageJson(*v))
                    cl.error = "option --notification takes a JSON object (as notify does), not " +
                               quoteInput(*v);
                else
                    o.notification = *v;
            }
        } else if (arg == "--content-tool") {
            // The tool takes everything after its name as its own arguments.
            if (auto v = value()) {
                o.contentTool = *v;
                // value() has left i on the tool's name, or on the option itself when written with
                // '=', so the tool's arguments start at i + 1 in both forms. For "orvinda
                // --content-tool checkContent de", i is 2 and the list is just "de". With nothing
                // after the name the range is empty.
                o.contentToolArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                         args.end());
                // Leaves the argument loop, so the game's own options, --test-build among them,
                // must stand before --content-tool.
                break;
            }
        } else if (arg.rfind("-", 0) == 0) {
            // Quotes the argument as typed, with any "=value" part that was cut from arg. A lone
            // "-" ends here too, unless an option such as --script has taken it as its value.
            cl.error = "unknown option: " + quoteInput(args[i]);
        } else {
            cl.error = "unexpected argument: " + quoteInput(args[i]);
        }
    }
    // A script needs no window, nor does a content tool that ends the run.
    if (cl.error.empty() && o.script) o.headless = true;
    // An unknown tool name also counts as ending the run, so no window opens just to have
    // runContentTool refuse it.
    if (cl.error.empty() && o.contentTool && contentToolEndsRun(*o.contentTool)) o.headless = true;
    return cl;
}

// The device names come from the same list as the error for an unknown --device, so those two
// agree by themselves. The rest is fixed text: a new option or a changed default must be written
// here by hand.
std::string usageText() {
    std::ostringstream s;
    s << "Usage: orvinda [OPTIONS]\n"
         "\n"
         "Orvinda: four pictures, one word. Without options the game opens in a window;\n"
         "the mouse is your finger.\n"
         "\n"
         "Options:\n"
         "  --headless               run without a window, on a virtual clock\n"
         "  --script FILE|-          run automation commands from FILE (- = standard input;\n"
         "                           implies --headless)\n"
         "  --data-dir DIR           keep the game's data in DIR (default\n"
         "                           $XDG_DATA_HOME/orvinda or ~/.local/share/orvinda)\n"
         "  --resources DIR          read pictures, sounds and texts from DIR (default\n"
         "                           $ORVINDA_RESOURCES or resources/ beside the program)\n"
         "  --platform ios|android   the platform the game believes it runs on\n"
         "  --device NAME            emulated device: "
      << joined(deviceProfileNames())
      << "\n"
         "  --system-language CODE   the language the system reports: en, de, fr, nl, no, da\n"
         "                           or sv, also as a locale (de_DE, de-DE, de_DE.UTF-8)\n"
         "  --test-build             run as a test build (fresh store, diagnostics, content "
         "tools)\n"
         "  --epoch SECONDS          wall clock at start, in seconds since 1970 (headless)\n"
         "  --trace FILE             write every platform action to FILE as JSON lines\n"
         "  --content-base URL       the content server for promotion files (http or https)\n"
         "  --push-base URL          the push service's API host (http or https)\n"
         "  --notification JSON      launch as if a push message had opened the app (below)\n"
         "  --simulator              report the simulator environment instead of a device\n"
         "  --fullscreen             open the window fullscreen (F11 switches back)\n"
         "  --content-tool NAME [ARGS...]\n"
         "                           run a content tool of test builds with its arguments\n"
         "  --help                   show this text\n"
         "  --version                show the version\n"
         "\n"
         "Script commands (one a line, # starts a comment line):\n"
         "  tap X Y                  a whole touch (began, ended) at logical X, Y\n"
         "  touch PHASE X Y          one phase: began | moved | ended | cancelled\n"
         "  drag X1 Y1 X2 Y2 [N]     began, N moved steps (default 10) a frame apart, ended\n"
         "  wait MS                  advance the clock, frame by frame (1/60 s)\n"
         "  key TEXT                 type on the keyboard (names: Backspace, Escape, Return,\n"
         "                           Tab, Shift+Tab, Up, Down, Left, Right, Space)\n"
         "  pad BUTTON               a gamepad button: a b x y start back up down left right\n"
         "  suspend | resume         application events\n"
         "  alert N | alert cancel   press button N (1-based) of the open alert, or cancel it\n"
         "  notify JSON              deliver a push message (below)\n"
         "  shot FILE.png            save the screen as drawn, at the device's pixel size\n"
         "  dump [FILE]              the display tree as JSON (one line on standard output\n"
         "                           without FILE)\n"
         "  quit                     end the run\n"
         "\n"
         "A push message (notify, --notification) is one JSON object:\n"
         "  {\"alert\": \"TEXT\", \"custom\": {\"url\": \"https://...\", \"rate\": true, "
         "\"coins\": 3}}\n"
         "  alert: the text of the question asked when it comes during play. custom,\n"
         "  each key optional: url opens that page, rate true asks for a rating, coins\n"
         "  (1 to 999) grants that many reveal hints.\n"
         "\n"
         "The stage is 320 x 568 logical units, stretched to the device's pixel size.\n";
    return s.str();
}

} // namespace orv
