#pragma once
// The shape of a content-tool report, shared by the tools' own files: every
// line starts with a line feed, so a report begins with an empty line.
#include <string>

namespace orv {
class ToolConsole;
}

namespace orv::tools {

class ReportText {
public:
    void line(const std::string& s = {}) {
        text_ += '\n';
        text_ += s;
    }
    // A framed report opens with a rule, its title, a second rule and an
    // empty line, and closes with the first rule again.
    void open(const std::string& title) {
        line(std::string(46, '-'));
        line(title);
        underline();
        line();
    }
    void underline() { line(std::string(47, '_')); }
    void close() { line(std::string(46, '-')); }
    [[nodiscard]] const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Prints the report on the console and appends it to the report file.
void publish(ToolConsole& console, const std::string& text);

} // namespace orv::tools
