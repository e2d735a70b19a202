#pragma once
// Small hand-made content for the content tools: a fresh documents directory
// for the report file, the built resources for photos, and the console
// captured instead of printed.
#include "content/content.h"
#include "content/content_tools.h"
#include "content/lang.h"
#include "platform/base/files.h"
#include "platform/engine/engine.h"
#include "setup/rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace orv::testing {

// A report as the tools build it: every line preceded by a line feed.
inline std::string reportOf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += "\n" + l;
    return out;
}
inline const std::string kRule(46, '-');
inline const std::string kUnder(47, '_');

// The tools' console, kept instead of printed.
struct CapturedConsole final : ToolConsole {
    std::string text;
    void print(const std::string& printed) override { text += printed; }
};

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("orv_tools_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root);
        saved = directories();
        setDirectories({ORVINDA_TEST_RESOURCES, root, root / "tmp"});
        rules = Rules{};
        rules.categories = {"arcade"};
        loadContentTools();
    }
    void TearDown() override {
        unloadContentTools();
        rules = Rules{};
        setDirectories(saved);
        std::filesystem::remove_all(root);
    }
    [[nodiscard]] std::string debugFile() const { return slurp(root / debugFileName); }

    Rules rules;
    WordContent content;
    std::filesystem::path root;
    Directories saved;
    CapturedConsole console;
};

} // namespace orv::testing
