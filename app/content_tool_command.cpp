// The content tools by name, as a developer runs them from the command line:
//   orvinda --test-build --content-tool NAME [ARGS...]
#include "app/content_tool_command.h"

#include "content/content_tools.h"
#include "content/random_letters.h"
#include "setup/rules.h"
#include "startup/startup.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>

namespace orv {
namespace {

using Args = std::vector<std::string>;

struct Tool {
    const char* usage;
    // Exit code, or nothing when the game goes on running.
    std::function<std::optional<int>(const Args&, ToolConsole& console, std::ostream& err)> run;
};

int checked(const ToolReport& report) {
    return report.problems > 0 ? 1 : 0;
}

bool knownLanguage(const std::string& code, std::ostream& err) {
    if (letterWeights(code)) return true;
    err << "no letter weights for the language \"" << code
        << "\" (known: en, fr, nl, pt, it, es, de, da, no, sv)\n";
    return false;
}

std::optional<int> parseCount(const std::string& s) {
    if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::atoi(s.c_str());
}

Args splitCommas(const std::string& s) {
    Args out;
    std::string item;
    std::istringstream in(s);
    while (std::getline(in, item, ','))
        out.push_back(item);
    return out;
}

std::string joined(const Args& args) {
    std::string out;
    for (const auto& a : args)
        out += (out.empty() ? "" : " ") + a;
    return out;
}

std::optional<int> randomLetters(const Args& args, ToolConsole& console, std::ostream& err) {
    int count = 20;
    std::optional<std::string> code;
    for (const auto& a : args) {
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

std::optional<int> languageTable(const Args& args, ToolConsole& console, std::ostream& err) {
    if (args.empty() || args.size() == 2 || args.size() > 3) return 2;
    const std::string& code = args[0];
    if (!knownLanguage(code, err)) return 2;
    if (args.size() == 3) {
        generateContentFileLang(console, code, splitCommas(args[1]), splitCommas(args[2]));
        return 0;
    }
    const GeneratorSources sources = generatorSources(gameRules(), gameContent());
    const WordList* list = sources.listFor(code);
    if (!list || list->words.empty()) {
        err << "no word list for \"" << code << "\"\n";
        return 2;
    }
    generateContentFileLang(console, code, list->keys, list->words);
    return 0;
}

const std::map<std::string, Tool>& toolTable() {
    static const std::map<std::string, Tool> all = {
        {"printToFile",
         {"printToFile TEXT...",
          [](const Args& a, ToolConsole&, std::ostream&) -> std::optional<int> {
              printToFile(joined(a));
              return 0;
          }}},
        {"getRandomLetters", {"getRandomLetters [COUNT] CODE", randomLetters}},
        {"generateContentFile",
         {"generateContentFile [CODE]",
          [](const Args& a, ToolConsole&, std::ostream& err) -> std::optional<int> {
              if (a.size() > 1) return 2;
              const std::string code = a.empty() ? "en" : a[0];
              if (!knownLanguage(code, err)) return 2;
              generateContentFile(gameRules(), gameContent(), code);
              return 0;
          }}},
        {"generateContentFileLang",
         {"generateContentFileLang CODE [KEY,KEY,... WORD,WORD,...]", languageTable}},
        {"generateCreditsFile",
         {"generateCreditsFile",
          [](const Args& a, ToolConsole& console, std::ostream&) -> std::optional<int> {
              if (!a.empty()) return 2;
              generateCreditsFile(console, gameRules(), gameContent());
              return 0;
          }}},
        {"checkContent",
         {"checkContent [CODE]",
          [](const Args& a, ToolConsole& console, std::ostream&) -> std::optional<int> {
              if (a.size() > 1) return 2;
              return checked(
                  checkContent(console, gameRules(), gameContent(), a.empty() ? "en" : a[0]));
          }}},
        {"checkImages",
         {"checkImages",
          [](const Args& a, ToolConsole& console, std::ostream&) -> std::optional<int> {
              if (!a.empty()) return 2;
              return checked(checkImages(console, gameRules(), gameContent()));
          }}},
        {"checkCredits",
         {"checkCredits",
          [](const Args& a, ToolConsole& console, std::ostream&) -> std::optional<int> {
              if (!a.empty()) return 2;
              return checked(checkCredits(console, gameRules(), gameContent()));
          }}},
        {"checkForDoubles",
         {"checkForDoubles",
          [](const Args& a, ToolConsole& console, std::ostream&) -> std::optional<int> {
              if (!a.empty()) return 2;
              return checked(checkForDoubles(console, gameRules(), gameContent()));
          }}},
        {"testTextKeys",
         {"testTextKeys",
          [](const Args& a, ToolConsole& console, std::ostream&) -> std::optional<int> {
              if (!a.empty()) return 2;
              return checked(testTextKeys(console, gameLang()));
          }}},
        {"checkCaptions",
         {"checkCaptions",
          [](const Args& a, ToolConsole& console, std::ostream&) -> std::optional<int> {
              if (!a.empty()) return 2;
              return checked(checkCaptions(console, gameRules(), gameContent(), &gameLang()));
          }}},
        {"checkPictureCopies",
         {"checkPictureCopies",
          [](const Args& a, ToolConsole& console, std::ostream&) -> std::optional<int> {
              if (!a.empty()) return 2;
              return checked(checkPictureCopies(console, gameRules(), gameContent()));
          }}},
        {"checkPictureReuse",
         {"checkPictureReuse",
          [](const Args& a, ToolConsole& console, std::ostream&) -> std::optional<int> {
              if (!a.empty()) return 2;
              return checked(checkPictureReuse(console, gameRules(), gameContent()));
          }}},
        {"checkFillerLetters",
         {"checkFillerLetters",
          [](const Args& a, ToolConsole& console, std::ostream&) -> std::optional<int> {
              if (!a.empty()) return 2;
              return checked(checkFillerLetters(console, gameRules(), gameContent()));
          }}},
        {"releaseCheck",
         {"releaseCheck",
          [](const Args& a, ToolConsole& console, std::ostream&) -> std::optional<int> {
              if (!a.empty()) return 2;
              return checked(releaseCheck(console, gameRules(), gameContent(), gameLang()));
          }}},
        {"createScreenShotButton",
         {"createScreenShotButton",
          [](const Args& a, ToolConsole&, std::ostream&) -> std::optional<int> {
              if (!a.empty()) return 2;
              createScreenShotButton();
              return std::nullopt;
          }}},
    };
    return all;
}

} // namespace

bool contentToolEndsRun(const std::string& name) {
    return name != "createScreenShotButton";
}

std::optional<int> runContentTool(const std::string& name, const Args& args, ToolConsole& console,
                                  std::ostream& err) {
    if (gameRules().releaseBuild || !contentToolsLoaded()) {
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
    std::optional<int> code = it->second.run(args, console, err);
    if (code == 2) err << "usage: --content-tool " << it->second.usage << "\n";
    return code;
}

} // namespace orv
