// The command line that runs the content tools: refused outside test builds,
// a tool's report printed and kept in the report file, usage errors.
#include "app/content_tool_command.h"
#include "content/content_tools.h"
#include "platform/base/utf8.h"
#include "tests/content/tools_fixture.h"
#include "tests/startup/app_fixture.h"

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

namespace orv::testing {
namespace {

// Tries the content tools in two ways: in process, by calling runContentTool on the fixture's
// game, and from outside, by starting the built program through runBinary and reading its exit
// code and output. The runs of one test share a data folder below the fixture's root, where the
// report file is found again. TearDown unloads the tools before the base fixture does its own
// part.
class ContentToolCommand : public AppTest {
protected:
    void TearDown() override {
        unloadContentTools();
        AppTest::TearDown();
    }
    [[nodiscard]] std::filesystem::path debugPath() const { return root / "docs" / debugFileName; }
};

TEST_F(ContentToolCommand, AReleaseBuildRunsNoTool) {
    start();
    CapturedConsole console;
    std::ostringstream err;
    EXPECT_EQ(runContentTool(game(), "checkForDoubles", {}, console, err), 2);
    EXPECT_TRUE(console.text.empty());
    EXPECT_NE(err.str().find("test builds"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(debugPath()));
}

struct ToolRun {
    int code = -1;
    std::string out, err;
};

ToolRun runBinary(const std::filesystem::path& dir, const std::string& args) {
    const auto out = dir / "stdout", err = dir / "stderr";
    // The paths are quoted for the shell, while args is left bare so that the shell splits it into
    // words.
    const std::string cmd = std::string("'") + ORVINDA_BINARY + "' --data-dir '" +
                            (dir / "data").string() + "' " + args + " >'" + out.string() + "' 2>'" +
                            err.string() + "'";
    const int status = std::system(cmd.c_str());
    // The status is an encoded one, and WEXITSTATUS has a meaning only after a normal exit;
    // otherwise the code is -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

TEST_F(ContentToolCommand, CommandLineRunsAToolPrintsItsReportAndExits) {
    const ToolRun doubles = runBinary(root, "--test-build --content-tool checkForDoubles");
    EXPECT_EQ(doubles.code, 0) << doubles.err;
    EXPECT_NE(doubles.out.find("\nDoubles: \n"), std::string::npos) << doubles.out;
    EXPECT_NE(slurp(root / "data" / debugFileName).find("\nDoubles: \n"), std::string::npos);

    const ToolRun letters = runBinary(root, "--test-build --content-tool getRandomLetters 12 da");
    EXPECT_EQ(letters.code, 0) << letters.err;
    // Counts characters, not bytes, since a letter such as "ø" takes two bytes in UTF-8.
    EXPECT_EQ(utf8Chars(letters.out.substr(0, letters.out.find('\n'))).size(), 12u) << letters.out;

    // In turn: no --test-build, a tool that does not exist, and a count that is no number.
    for (const std::string args :
         {"--content-tool checkForDoubles", "--test-build --content-tool nosuchtool",
          "--test-build --content-tool getRandomLetters xx"}) {
        const ToolRun r = runBinary(root, args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
}

} // namespace
} // namespace orv::testing
