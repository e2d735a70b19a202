// The README's map of the source holds: every folder includes only itself
// and the folders its table lists before it (folders sharing a row not each
// other), so calls go one way only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Folder -> its row in the table of "Layout of the source".
std::map<std::string, int> layoutRows() {
    std::ifstream in(fs::path(ORVINDA_SOURCE_DIR) / "README.md");
    std::map<std::string, int> rows;
    std::string line;
    bool inSection = false;
    int row = 0;
    const std::regex folder("`([a-z_]+)/`");
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Layout of the source";
        if (!inSection || line.rfind("| `", 0) != 0) continue;
        const std::string first = line.substr(0, line.find('|', 1));
        for (std::sregex_iterator it(first.begin(), first.end(), folder), end; it != end; ++it)
            rows[(*it)[1]] = row;
        ++row;
    }
    return rows;
}

TEST(SourceLayout, NoFolderIncludesOneListedAfterIt) {
    const auto rows = layoutRows();
    ASSERT_GE(rows.size(), 10u) << "the README's table of folders was not found";
    const std::regex include(R"(^\s*#\s*include\s+"([a-z_]+)/)");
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
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const auto other = rows.find(m[1]);
                if (other == rows.end() || other->first == folder) continue;
                EXPECT_LT(other->second, row)
                    << fs::relative(entry.path(), ORVINDA_SOURCE_DIR).string() << ":" << n
                    << " reaches up to " << other->first << "/";
            }
        }
    }
    EXPECT_GT(files, 100);
}

} // namespace
