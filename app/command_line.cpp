#include "app/command_line.h"

#include "app/content_tool_command.h"
#include "app/script_driver.h"
#include "platform/base/quote.h"
#include "platform/engine/engine.h"
#include "platform/net/http.h"
#include "platform/push/push.h"
#include "platform/system/system_language.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>
#include <type_traits>

namespace orv {

namespace {

std::optional<std::int64_t> parseInteger(const std::string& s) {
    if (s.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size()) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

// What an option found wrong with its value: nothing when fine.
using Problem = std::optional<std::string>;

// One option: its names (the first is the one --help shows), the value it
// takes as --help names it (none for a switch), its help (lines after the
// first are indented under it), and what it does with its value.
struct OptionRow {
    std::vector<std::string> names;
    std::string valueName;
    std::string help;
    std::function<Problem(CommandLine&, const std::string& value)> apply;

    [[nodiscard]] bool takesValue() const { return !valueName.empty(); }
};

template <class Owner> auto turnOn(bool Owner::*flag) {
    return [flag](CommandLine& cl, const std::string&) -> Problem {
        if constexpr (std::is_same_v<Owner, CommandLine>)
            cl.*flag = true;
        else
            cl.options.*flag = true;
        return std::nullopt;
    };
}

template <class T> auto keep(std::optional<T> LaunchOptions::*field) {
    return [field](CommandLine& cl, const std::string& v) -> Problem {
        cl.options.*field = v;
        return std::nullopt;
    };
}

// An http or https address for `field`, named `option` in the error.
auto keepAddress(std::optional<std::string> LaunchOptions::*field, const std::string& option) {
    return [field, option](CommandLine& cl, const std::string& v) -> Problem {
        if (!isHttpUrl(v))
            return "option " + option + " takes an http or https address, not " + quoteInput(v);
        cl.options.*field = v;
        return std::nullopt;
    };
}

Problem keepDataDir(CommandLine& cl, const std::string& v) {
    if (v.empty()) return "option --data-dir needs a directory, not an empty name";
    cl.options.dataDir = v;
    return std::nullopt;
}

Problem keepPlatform(CommandLine& cl, const std::string& v) {
    if (v != "ios" && v != "android")
        return "option --platform takes ios or android, not " + quoteInput(v);
    cl.options.platform = v;
    return std::nullopt;
}

Problem keepDevice(CommandLine& cl, const std::string& v) {
    DeviceProfile probe;
    if (!deviceProfileByName(v, probe))
        return "unknown device: " + quoteInput(v) + " (known: " + joined(deviceProfileNames()) +
               ")";
    cl.options.device = v;
    return std::nullopt;
}

// Taken as a locale is written (de, de_DE, de-DE, DE, de_DE.UTF-8): its
// language is what the system reports.
Problem keepSystemLanguage(CommandLine& cl, const std::string& v) {
    auto code = languageFromLocale(v.c_str(), nullptr, nullptr, nullptr);
    if (!code)
        return "option --system-language takes a language code such as de, de_DE or "
               "de_DE.UTF-8, not " +
               quoteInput(v);
    cl.options.systemLanguage = *code;
    return std::nullopt;
}

Problem keepEpoch(CommandLine& cl, const std::string& v) {
    auto n = parseInteger(v);
    if (!n) return "option --epoch takes whole seconds, not " + quoteInput(v);
    cl.options.epoch = *n;
    return std::nullopt;
}

// Rejected here as `notify` rejects it: a message that cannot be read must
// not start a game that silently ignores it.
Problem keepNotification(CommandLine& cl, const std::string& v) {
    if (!pushMessageJson(v))
        return "option --notification takes a JSON object (as notify does), not " + quoteInput(v);
    cl.options.notification = v;
    return std::nullopt;
}

// Every option, in the order --help lists them.
const std::vector<OptionRow>& optionTable() {
    using L = LaunchOptions;
    static const std::vector<OptionRow> rows = {
        {{"--headless"}, "", "run without a window, on a virtual clock", turnOn(&L::headless)},
        {{"--script"},
         "FILE|-",
         "run automation commands from FILE (- = standard input;\nimplies --headless)",
         keep(&L::script)},
        {{"--data-dir"},
         "DIR",
         "keep the game's data in DIR (default\n$XDG_DATA_HOME/orvinda or ~/.local/share/orvinda)",
         keepDataDir},
        {{"--resources"},
         "DIR",
         "read pictures, sounds and texts from DIR (default\n$ORVINDA_RESOURCES or resources/ "
         "beside the program)",
         keep(&L::resources)},
        {{"--platform"}, "ios|android", "the platform the game believes it runs on", keepPlatform},
        {{"--device"}, "NAME", "emulated device: " + joined(deviceProfileNames()), keepDevice},
        {{"--system-language"},
         "CODE",
         "the language the system reports: en, de, fr, nl, no, da\nor sv, also as a locale "
         "(de_DE, de-DE, de_DE.UTF-8)",
         keepSystemLanguage},
        {{"--test-build"},
         "",
         "run as a test build (fresh store, diagnostics, content tools)",
         turnOn(&L::testBuild)},
        {{"--epoch"},
         "SECONDS",
         "wall clock at start, in seconds since 1970 (headless)",
         keepEpoch},
        {{"--trace"},
         "FILE",
         "write every platform action to FILE as JSON lines",
         keep(&L::tracePath)},
        {{"--content-base"},
         "URL",
         "the content server for promotion files (http or https)",
         keepAddress(&L::contentBase, "--content-base")},
        {{"--push-base"},
         "URL",
         "the push service's API host (http or https)",
         keepAddress(&L::pushBase, "--push-base")},
        {{"--notification"},
         "JSON",
         "launch as if a push message had opened the app (below)",
         keepNotification},
        {{"--simulator"},
         "",
         "report the simulator environment instead of a device",
         turnOn(&L::simulator)},
        {{"--fullscreen"},
         "",
         "open the window fullscreen (F11 switches back)",
         turnOn(&L::fullscreen)},
        {{"--content-tool"},
         "NAME [ARGS...]",
         "run a content tool of test builds with its arguments",
         keep(&L::contentTool)},
        {{"--help", "-h"}, "", "show this text", turnOn(&CommandLine::help)},
        {{"--version"}, "", "show the version", turnOn(&CommandLine::version)},
    };
    return rows;
}

const OptionRow* optionNamed(const std::string& name) {
    for (const OptionRow& row : optionTable())
        if (std::find(row.names.begin(), row.names.end(), name) != row.names.end()) return &row;
    return nullptr;
}

} // namespace

std::string helpRows(const std::vector<std::pair<std::string, std::string>>& rows) {
    constexpr size_t kColumn = 25; // where the help starts, after two blanks
    const std::string indent(kColumn + 2, ' ');
    std::string out;
    for (const auto& [usage, help] : rows) {
        out += "  " + usage;
        if (usage.size() < kColumn)
            out += std::string(kColumn - usage.size(), ' ');
        else
            out += "\n" + indent;
        for (char c : help)
            out += c == '\n' ? "\n" + indent : std::string(1, c);
        out += '\n';
    }
    return out;
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    LaunchOptions& o = cl.options;
    o.args = args;
    for (size_t i = 1; i < args.size() && cl.error.empty(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            if (auto eq = arg.find('='); eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        const OptionRow* row = optionNamed(arg);
        if (!row) {
            cl.error = (arg.rfind("-", 0) == 0 ? "unknown option: " : "unexpected argument: ") +
                       quoteInput(args[i]);
            break;
        }
        // The option's value: after '=' or the next argument.
        std::string value;
        if (row->takesValue() && inlineValue) {
            value = *inlineValue;
        } else if (row->takesValue() && i + 1 < args.size()) {
            value = args[++i];
        } else if (row->takesValue()) {
            cl.error = "option " + quoteInput(arg) + " needs a value";
            break;
        } else if (inlineValue) {
            cl.error = "option " + quoteInput(arg) + " takes no value";
        }
        if (auto problem = row->apply(cl, value)) cl.error = *problem;
        // The content tool takes the rest of the arguments as its own.
        if (o.contentTool && cl.error.empty()) {
            o.contentToolArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
    }
    // A script needs no window, nor does a content tool that ends the run.
    if (cl.error.empty() && o.script) o.headless = true;
    if (cl.error.empty() && o.contentTool && contentToolEndsRun(*o.contentTool)) o.headless = true;
    return cl;
}

std::string usageText() {
    std::vector<std::pair<std::string, std::string>> options;
    for (const OptionRow& row : optionTable())
        options.emplace_back(row.names.front() + (row.takesValue() ? " " + row.valueName : ""),
                             row.help);
    return "Usage: orvinda [OPTIONS]\n"
           "\n"
           "Orvinda: four pictures, one word. Without options the game opens in a window;\n"
           "the mouse is your finger.\n"
           "\n"
           "Options:\n" +
           helpRows(options) +
           "\n"
           "Script commands (one a line, # starts a comment line):\n" +
           helpRows(ScriptDriver::commandHelp()) +
           "\n"
           "A push message (notify, --notification) is one JSON object:\n"
           "  {\"alert\": \"TEXT\", \"custom\": {\"url\": \"https://...\", \"rate\": true, "
           "\"coins\": 3}}\n"
           "  alert: the text of the question asked when it comes during play. custom,\n"
           "  each key optional: url opens that page, rate true asks for a rating, coins\n"
           "  (1 to 999) grants that many reveal hints.\n"
           "\n"
           "The stage is 320 x 568 logical units, stretched to the device's pixel size.\n";
}

} // namespace orv
