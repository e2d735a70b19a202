#pragma once
// Tools for the people who prepare the content, carried only by test builds:
// a report file, generators that write word-table and credits entries ready
// to paste, checks of the words, photos, credits and text keys, one call that
// runs every check before a release, and a hidden screenshot button.
//
// The game never calls them; a developer does, through
//   orvinda --test-build --content-tool NAME [ARGS...]
// whose command line (the tools by name) is the app's.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace orv {

class Rect;
struct Rules;
struct WordContent;
struct Lang;

// The report file in the documents directory.
inline const std::string debugFileName = "DEBUG.txt";

// Loads the tools: the report file of an earlier start is deleted, so every
// start of a test build begins a new one.
void loadContentTools();
[[nodiscard]] bool contentToolsLoaded();
// Forgets that the tools were loaded (shutdown of an in-process app).
void unloadContentTools();

// Appends the text and a line feed to the report file.
void printToFile(const std::string& text);

// Where the tools print their reports besides the report file. The caller of
// a tool hands it in: the tools' command line prints on standard output.
class ToolConsole {
public:
    virtual void print(const std::string& text) = 0;

protected:
    ~ToolConsole() = default;
};

// A console on a stream: every text followed by a line feed, flushed at once.
class StreamConsole final : public ToolConsole {
public:
    explicit StreamConsole(std::ostream& out) : out_(out) {}
    void print(const std::string& text) override;

private:
    std::ostream& out_;
};

// A report's text (as appended to the file) and how many problems it found.
struct ToolReport {
    std::string text;
    int problems = 0;
};

// Word-table text with fresh filler letters. generateContentFile writes the
// English table of every category (each key as its own word) to the report
// file only; generateContentFileLang writes `code`'s table from two parallel
// lists, and prints it on `console` too.
ToolReport generateContentFile(const Rules& rules, const WordContent& content,
                               const std::string& code);
ToolReport generateContentFileLang(ToolConsole& console, const std::string& code,
                                   const std::vector<std::string>& keys,
                                   const std::vector<std::string>& words);
// Credits entries from the tools' credit lines, printed and written.
ToolReport generateCreditsFile(ToolConsole& console, const Rules& rules,
                               const WordContent& content);

// The checks. Each prints its report on `console` and appends it to the
// report file. The tools go through the categories of `rules`, with their
// words, letters and credits from `content`.
ToolReport checkContent(ToolConsole& console, const Rules& rules, const WordContent& content,
                        const std::string& code = "en");
ToolReport checkImages(ToolConsole& console, const Rules& rules, const WordContent& content);
ToolReport checkCredits(ToolConsole& console, const Rules& rules, const WordContent& content);
ToolReport checkForDoubles(ToolConsole& console, const Rules& rules, const WordContent& content);
ToolReport testTextKeys(ToolConsole& console, const Lang& lang);
// What would give an answer away: a photo caption holding the puzzle's
// answer in any language, a picture file that another puzzle has byte for
// byte, and a letter of a language's answers that never shows among its
// keyboards' filler tiles (the first 14 - answer length filler letters).
// Captions are read in each language's words when `lang` is given.
ToolReport checkCaptions(ToolConsole& console, const Rules& rules, const WordContent& content,
                         const Lang* lang = nullptr);
ToolReport checkPictureCopies(ToolConsole& console, const Rules& rules, const WordContent& content);
ToolReport checkFillerLetters(ToolConsole& console, const Rules& rules, const WordContent& content);
// A picture that another puzzle shows too, judged by its recipe in
// content/pictures.json: the same emoji alone or the same set of emoji in a
// scene, whatever the background (variation selectors do not count). The
// fillers check also reports a filler letter that no answer of its language
// uses, as that tile could never be part of an answer.
inline const std::string pictureRecipesFile = "content/pictures.json";
ToolReport checkPictureReuse(ToolConsole& console, const Rules& rules, const WordContent& content);
// checkImages, checkContent for every language in list order, testTextKeys,
// checkCredits, checkForDoubles, checkCaptions, checkPictureCopies,
// checkPictureReuse, checkFillerLetters.
ToolReport releaseCheck(ToolConsole& console, const Rules& rules, const WordContent& content,
                        const Lang& lang);

// An invisible 100 x 50 touch area at the top edge, centred: a touch that
// ends on it saves a screenshot.
std::shared_ptr<Rect> createScreenShotButton();
// Where the screenshot button saves its pictures (documents directory).
[[nodiscard]] std::string screenshotFileName(long long seconds, int number);

// The generators' inputs: the first 150 keys with their words in Swedish,
// Norwegian, Danish, Dutch, French, German and English (drawn from the loaded
// word tables), 53 keys with words in Portuguese, Italian and Spanish (a
// resource file of the tools), and 150 credit lines "key<TAB>name x 4".
struct WordList {
    std::vector<std::string> keys;
    std::vector<std::string> words; // parallel to keys
};
struct GeneratorSources {
    std::vector<std::pair<std::string, WordList>> lists; // language code -> list
    std::vector<std::string> creditLines;
    [[nodiscard]] const WordList* listFor(const std::string& code) const;
};
// Built from the content as loaded; the Portuguese, Italian and Spanish
// lists are empty when the tools' word file cannot be read.
[[nodiscard]] GeneratorSources generatorSources(const Rules& rules, const WordContent& content);
// The site named in generated credits.
inline const std::string creditsSiteName = "Noto Emoji";

} // namespace orv
