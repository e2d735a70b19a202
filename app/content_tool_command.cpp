// The content tools by name, as a developer runs them from the command line:
//   orvinda --test-build --content-tool NAME [ARGS...]
#include "app/content_tool_command.h"

#include "content/content_tools.h"
#include "content/random_letters.h"
#include "setup/rules.h"
#include "startup/game.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>

namespace orv {
namespace {

using Args = std::vector<std::string>;

// What a tool is run with: its arguments, where its report and its usage
// errors go, and the game whose rules, words and texts it looks at.
struct ToolCall {
    // The members are references to what the caller of runContentTool owns, so a ToolCall is good
    // only during the tool's run and must not be stored.
    const Args& args;
    ToolConsole& console;
    std::ostream& err;
    const Game& game;
};
// Exit code, or nothing when the game goes on running.
using ToolRun = std::function<std::optional<int>(const ToolCall&)>;

// The usage line serves twice: after a run that returned 2, and in the list shown for an unknown
// name.
struct Tool {
    const char* usage;
    ToolRun run;
};

// Turns a report into an exit code: 1 for problems found, which stays distinct from 2 for a tool
// called wrongly.
int checked(const ToolReport& report) {
    return report.problems > 0 ? 1 : 0;
}

// Prints the reason itself, so a caller only has to return 2. The list in the message is plain
// text and must follow the languages letterWeights knows.
bool knownLanguage(const std::string& code, std::ostream& err) {
    if (letterWeights(code)) return true;
    err << "no letter weights for the language \"" << code
        << "\" (known: en, fr, nl, pt, it, es, de, da, no, sv)\n";
    return false;
}

// Digits only, and at most four of them, so atoi cannot overflow: the largest count is 9999. "-5"
// and "12345" give nothing.
std::optional<int> parseCount(const std::string& s) {
    if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::atoi(s.c_str());
}

// Empty items between commas are kept, but a single comma at the end adds none: "A,,B" gives three
// items, "A," gives one, and an empty string gives none.
Args splitCommas(const std::string& s) {
    Args out;
    std::string item;
    std::istringstream in(s);
    while (std::getline(in, item, ','))
        out.push_back(item);
    return out;
}

// Puts the words the shell split back into one text, with one space between them.
std::string joined(const Args& args) {
    std::string out;
    for (const auto& a : args)
        out += (out.empty() ? "" : " ") + a;
    return out;
}

// The count and the code may come in either order: "12 de" and "de 12" are the same call, and "de"
// alone asks for 20 letters.
std::optional<int> randomLetters(const ToolCall& call) {
    const auto& [args, console, err, game] = call;
    int count = 20;
    std::optional<std::string> code;
    for (const auto& a : args) {
        // Whatever parseCount refuses is taken for the code, so "12345" is passed to knownLanguage
        // as a language. Of two arguments of the same kind the later one counts.
        if (auto n = parseCount(a))
            count = *n;
        else
            code = a;
    }
    if (!code || args.size() > 2) return 2;
    if (!knownLanguage(*code, err)) return 2;
    auto letters = getRandomLetters(count, *code);
    if (!letters) {
        err << count << " letters are more than the pool of \"" << *code << "\" holds\n";
        return 2;
    }
    console.print(*letters);
    return 0;
}

// With a code alone the table is made from the game's own word list; with three arguments the keys
// and words come from the command line and the game's list is not consulted.
std::optional<int> languageTable(const ToolCall& call) {
    const auto& [args, console, err, game] = call;
    // Leaves one or three arguments: keys without words are refused. It also has to come before
    // args[0] is read.
    if (args.empty() || args.size() == 2 || args.size() > 3) return 2;
    const std::string& code = args[0];
    if (!knownLanguage(code, err)) return 2;
    if (args.size() == 3) {
        generateContentFileLang(console, code, splitCommas(args[1]), splitCommas(args[2]));
        return 0;
    }
    // Kept in a local while list is in use, because listFor hands back a pointer.
    const GeneratorSources sources = generatorSources(game.rules, game.content);
    const WordList* list = sources.listFor(code);
    if (!list || list->words.empty()) {
        err << "no word list for \"" << code << "\"\n";
        return 2;
    }
    generateContentFileLang(console, code, list->keys, list->words);
    return 0;
}

// A check that takes no arguments: 0 when it found nothing wrong, 1 when it
// found problems.
ToolRun check(std::function<ToolReport(ToolConsole&, const Game&)> report) {
    // The report function is moved into the returned closure, which lives in the static tool table
    // long after this call has ended.
    return [report = std::move(report)](const ToolCall& c) -> std::optional<int> {
        if (!c.args.empty()) return 2;
        return checked(report(c.console, c.game));
    };
}

// The code is checked before the generator is called, so an unknown language starts no generation.
std::optional<int> contentFile(const ToolCall& c) {
    if (c.args.size() > 1) return 2;
    const std::string code = c.args.empty() ? "en" : c.args[0];
    if (!knownLanguage(code, c.err)) return 2;
    generateContentFile(c.game.rules, c.game.content, code);
    return 0;
}

std::optional<int> creditsFile(const ToolCall& c) {
    if (!c.args.empty()) return 2;
    generateCreditsFile(c.console, c.game.rules, c.game.content);
    return 0;
}

// Passes the code on without asking knownLanguage; the exit code depends only on the problems
// counted in the report.
std::optional<int> contentCheck(const ToolCall& c) {
    if (c.args.size() > 1) return 2;
    return checked(
        checkContent(c.console, c.game.rules, c.game.content, c.args.empty() ? "en" : c.args[0]));
}

// Built on the first call and shared afterwards. The map is ordered by name, so the list of known
// tools comes out sorted, whatever the order here. Each key must be the name its usage line begins
// with.
const std::map<std::string, Tool>& toolTable() {
    using C = ToolConsole;
    static const std::map<std::string, Tool> all = {
        {"printToFile",
         {"printToFile TEXT...",
          [](const ToolCall& c) -> std::optional<int> {
              printToFile(joined(c.args));
              return 0;
          }}},
        {"getRandomLetters", {"getRandomLetters [COUNT] CODE", randomLetters}},
        {"generateContentFile", {"generateContentFile [CODE]", contentFile}},
        {"generateContentFileLang",
         {"generateContentFileLang CODE [KEY,KEY,... WORD,WORD,...]", languageTable}},
        {"generateCreditsFile", {"generateCreditsFile", creditsFile}},
        {"checkContent", {"checkContent [CODE]", contentCheck}},
        {"checkImages", {"checkImages", check([](C& c, const Game& g) {
                             return checkImages(c, g.rules, g.content);
                         })}},
        {"checkCredits", {"checkCredits", check([](C& c, const Game& g) {
                              return checkCredits(c, g.rules, g.content);
                          })}},
        {"checkForDoubles", {"checkForDoubles", check([](C& c, const Game& g) {
                                 return checkForDoubles(c, g.rules, g.content);
                             })}},
        {"testTextKeys",
         {"testTextKeys", check([](C& c, const Game& g) { return testTextKeys(c, g.lang); })}},
        {"checkCaptions", {"checkCaptions", check([](C& c, const Game& g) {
                               return checkCaptions(c, g.rules, g.content, &g.lang);
                           })}},
        {"checkPictureCopies", {"checkPictureCopies", check([](C& c, const Game& g) {
                                    return checkPictureCopies(c, g.rules, g.content);
                                })}},
        {"checkPictureReuse", {"checkPictureReuse", check([](C& c, const Game& g) {
                                   return checkPictureReuse(c, g.rules, g.content);
                               })}},
        {"checkFillerLetters", {"checkFillerLetters", check([](C& c, const Game& g) {
                                    return checkFillerLetters(c, g.rules, g.content);
                                })}},
        {"releaseCheck", {"releaseCheck", check([](C& c, const Game& g) {
                              return releaseCheck(c, g.rules, g.content, g.lang);
                          })}},
        {"createScreenShotButton",
         {"createScreenShotButton",
          [](const ToolCall& c) -> std::optional<int> {
              if (!c.args.empty()) return 2;
              createScreenShotButton();
              // Nothing instead of a code: the game goes on into its window or script.
              return std::nullopt;
          }}},
    };
    return all;
}

} // namespace

// Asked by the command line parser before there is a game, so it goes by the name alone. It must
// agree with the table: a new tool that returns nothing has to be named here too, or its run is
// made headless.
bool contentToolEndsRun(const std::string& name) {
    return name != "createScreenShotButton";
}

// Exit codes: 0 for success, 1 for problems found, 2 for a refused or wrongly called tool. No code
// means that the game should go on.
std::optional<int> runContentTool(const Game& game, const std::string& name, const Args& args,
                                  ToolConsole& console, std::ostream& err) {
    // Comes before the name is looked up, so a build without the tools gives this answer for every
    // name and does not list them.
    if (game.rules.releaseBuild || !contentToolsLoaded()) {
        err << "the content tools run only in test builds (--test-build)\n";
        return 2;
    }
    auto it = toolTable().find(name);
    if (it == toolTable().end()) {
        err << "unknown content tool: " << name << "\nknown tools:\n";
        for (const auto& [n, tool] : toolTable())
            err << "  " << tool.usage << "\n";
        return 2;
    }
    std::optional<int> code = it->second.run(ToolCall{args, console, err, game});
    // An empty optional does not equal 2, so a tool that lets the game go on prints no usage. A
    // tool returning 2 for another reason, such as an unknown language, gets the usage line after
    // its own message.
    if (code == 2) err << "usage: --content-tool " << it->second.usage << "\n";
    return code;
}

} // namespace orv
