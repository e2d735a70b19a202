// The README's map of the source holds: every folder includes only itself
// and the folders its table lists before it (folders sharing a row not each
// other), so calls go one way only. The same for the folders inside
// platform/, whose backend folders (sdl/, desktop/) make no cycle either.
#include "tests/platform/pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orv::testing::allMatches;
using orv::testing::firstMatch;

// Folder -> its row in the README's table under `heading` (which ends at the
// next heading of any level).
std::map<std::string, int> tableRows(const std::string& heading) {
    std::ifstream in(fs::path(ORVINDA_SOURCE_DIR) / "README.md");
    std::map<std::string, int> rows;
    std::string line;
    bool inSection = false;
    int row = 0;
    while (std::getline(in, line)) {
        if (line.rfind('#', 0) == 0) inSection = line == heading;
        if (!inSection || line.rfind("| `", 0) != 0) continue;
        const std::string first = line.substr(0, line.find('|', 1));
        for (const auto& m : allMatches(first, "`([a-z_]+)/`"))
            rows[m[1]] = row;
        ++row;
    }
    return rows;
}

TEST(SourceLayout, NoFolderIncludesOneListedAfterIt) {
    const auto rows = tableRows("## Layout of the source");
    ASSERT_GE(rows.size(), 10u) << "the README's table of folders was not found";
    const std::string include = R"(^\s*#\s*include\s+"([a-z_]+)/)";
    int files = 0;
    for (const auto& [folder, row] : rows) {
        const fs::path dir = fs::path(ORVINDA_SOURCE_DIR) / folder;
        ASSERT_TRUE(fs::is_directory(dir)) << folder;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                const auto m = firstMatch(line, include);
                if (!m) continue;
                const auto other = rows.find((*m)[1]);
                if (other == rows.end() || other->first == folder) continue;
                EXPECT_LT(other->second, row)
                    << fs::relative(entry.path(), ORVINDA_SOURCE_DIR).string() << ":" << n
                    << " reaches up to " << other->first << "/";
            }
        }
    }
    EXPECT_GT(files, 100);
}

// Every "platform/<path>/<file>" a source file under platform/ includes, by
// the including file's folder (both relative to platform/: "stage/sdl").
std::map<std::string, std::set<std::string>> platformIncludes() {
    const fs::path root = fs::path(ORVINDA_SOURCE_DIR) / "platform";
    const std::string include = R"(^\s*#\s*include\s+"platform/([a-z_/]+)/[^/"]+")";
    std::map<std::string, std::set<std::string>> graph;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string from = fs::relative(entry.path().parent_path(), root).string();
        auto& to = graph[from];
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            const auto m = firstMatch(line, include);
            if (m && (*m)[1] != from) to.insert((*m)[1]);
        }
    }
    return graph;
}

std::string subsystem(const std::string& folder) {
    return folder.substr(0, folder.find('/'));
}

TEST(SourceLayout, PlatformFoldersIncludeOnlyThoseListedBeforeThem) {
    const auto rows = tableRows("### Inside `platform/`");
    ASSERT_GE(rows.size(), 8u) << "the README's table of platform folders was not found";
    const auto graph = platformIncludes();
    ASSERT_FALSE(graph.empty());
    for (const auto& [from, targets] : graph) {
        EXPECT_NE(from, ".") << "a source file directly in platform/, outside every subsystem";
        const auto own = rows.find(subsystem(from));
        ASSERT_NE(own, rows.end()) << "platform/" << from << "/ is not in the README's table";
        for (const auto& to : targets) {
            if (subsystem(to) == own->first) continue;
            const auto other = rows.find(subsystem(to));
            ASSERT_NE(other, rows.end()) << "platform/" << to << "/ is not in the README's table";
            EXPECT_LT(other->second, own->second)
                << "platform/" << from << "/ reaches up to " << to << "/";
        }
    }
}

TEST(SourceLayout, NoIncludeCycleBetweenPlatformFolders) {
    // Folder by folder, backends' folders apart ("stage" and "stage/sdl"), so
    // an interface including its own backend shows too.
    const auto graph = platformIncludes();
    std::map<std::string, int> state; // 1: on the path, 2: done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& folder) {
        state[folder] = 1;
        path.push_back(folder);
        if (const auto it = graph.find(folder); it != graph.end()) {
            for (const auto& to : it->second) {
                if (state[to] == 1) {
                    std::string cycle;
                    for (auto p = std::find(path.begin(), path.end(), to); p != path.end(); ++p)
                        cycle += *p + " -> ";
                    ADD_FAILURE() << "include cycle: " << cycle << to;
                } else if (state[to] == 0) {
                    visit(to);
                }
            }
        }
        path.pop_back();
        state[folder] = 2;
    };
    for (const auto& [folder, targets] : graph)
        if (state[folder] == 0) visit(folder);
}

// A module's tests link that module and what it depends on, never start-up:
// only the start-up, app and whole-game (play) tests may boot the game.
TEST(SourceLayout, OnlyTheTopLevelTestsLinkStartUp) {
    std::ifstream in(fs::path(ORVINDA_SOURCE_DIR) / "tests" / "CMakeLists.txt");
    std::stringstream text;
    text << in.rdbuf();
    const std::string cmake = text.str();
    const std::string startUp = R"(\borvinda_(startup|app|testsupport_startup)\b)";
    const std::set<std::string> topLevel = {"startup", "app", "play"};
    // orvinda_test_dir(test_<name> <dir> DEPS ...) and target_link_libraries(test_<name> ...).
    const std::string testDir = R"(orvinda_test_dir\(\s*test_(\S+)\s+(\S+)([^)]*)\))";
    const std::string links = R"(target_link_libraries\(\s*test_(\S+)([^)]*)\))";
    int calls = 0;
    for (const auto& m : allMatches(cmake, testDir)) {
        ++calls;
        const std::string& deps = m[3];
        if (firstMatch(deps, startUp)) {
            EXPECT_TRUE(topLevel.count(m[2]) && topLevel.count(m[1]))
                << "test_" << m[1] << " of tests/" << m[2] << "/ links start-up";
        }
    }
    for (const auto& m : allMatches(cmake, links)) {
        const std::string& deps = m[2];
        if (firstMatch(deps, startUp)) {
            EXPECT_TRUE(topLevel.count(m[1])) << "test_" << m[1] << " links start-up";
        }
    }
    EXPECT_GE(calls, 3) << "no test binaries found in tests/CMakeLists.txt";
}

} // namespace
