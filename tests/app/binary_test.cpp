// The built program, run the way scripts and tools run it: headless, with a
// script, on a fresh data directory.
#include "tests/platform/loopback_server.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built program as a child process through the shell and judges it from outside, by its
// exit code, its two output streams and the files it leaves. A test puts together a command line
// and a script; launch feeds the script in, blocks until the program ends and returns a Result,
// and the test then reads dumps, traces or settings from its temporary folder. Launches within one
// test share that folder and, by default, its data subfolder, so a later run sees what an earlier
// one kept unless the test clears it first.
struct Result {
    // Stays -1 when the shell did not exit normally or could not be started, so it cannot be
    // mistaken for an exit status, which lies between 0 and 255.
    int code = -1;
    std::string out, err;
};

class BinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the test name does
        // the same for tests within one process.
        dir = fs::temp_directory_path() /
              ("orv-binary-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by an aborted run is cleared before
        // use.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program with `args` and `input` on standard input.
    // `prefix` goes before the program (an environment for it).
    // Without `ownDataDir` the program chooses its data folder itself.
    Result launch(const std::string& args, const std::string& input = "",
                  const std::string& prefix = "", bool ownDataDir = true) {
        // These lie beside the data folder, not in it, so tests that list the data folder do not
        // meet them. The next launch overwrites them, which is why the Result carries the text
        // itself.
        const fs::path in = dir / "stdin", out = dir / "stdout", err = dir / "stderr";
        // The unnamed stream closes at the end of this statement, so the input is complete on disk
        // before the shell opens it.
        std::ofstream(in) << input;
        // This comes before `args`, so a test that passes a --data-dir of its own gives the option
        // twice and expects the later one to count.
        const std::string data = ownDataDir ? "--data-dir '" + (dir / "data").string() + "' " : "";
        // The prefix is raw shell text: variable assignments, "cd ... && " or "umask 022; " all
        // work, but it has to bring its own trailing space. Paths stand in single quotes, so a
        // path containing a single quote would break the command. With a "cd" prefix the program's
        // path must be absolute.
        const std::string cmd = prefix + "'" + ORVINDA_BINARY + "' " + data + args + " <'" +
                                in.string() + "' >'" + out.string() + "' 2>'" + err.string() + "'";
        // Blocks until the program ends. A test that must act while it runs needs a second thread,
        // and a run that might hang needs "timeout" in its prefix.
        const int status = std::system(cmd.c_str());
        Result r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }
    static std::string slurp(const fs::path& p) {
        std::ifstream f(p);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Writes the script to a file for --script and returns its path. There is one such file per
    // test, so a second call replaces the first script.
    std::string script(const std::string& text) {
        const fs::path p = dir / "script.txt";
        std::ofstream(p) << text;
        return p.string();
    }

    fs::path dir;
};

TEST_F(BinaryTest, ScriptWritesDumpAndShotAtTheDevicePixelSize) {
    struct Case {
        std::string device;
        int w, h;
    };
    // All three devices share one data folder, so the second and third runs start on what the run
    // before them stored.
    for (const Case& c : {Case{"iphone5", 640, 1136}, Case{"iphone4", 640, 960},
                          Case{"android-phone", 720, 1280}}) {
        const fs::path shot = dir / (c.device + ".png"), dump = dir / (c.device + ".json");
        const Result r = launch(
            "--headless --device " + c.device + " --script '" +
            script("wait 1000\nshot " + shot.string() + "\ndump " + dump.string() + "\nquit\n") +
            "'");
        ASSERT_EQ(r.code, 0) << r.err;
        SDL_Surface* png = IMG_Load(shot.c_str());
        // An assertion rather than an expectation, because the next lines read through the
        // pointer.
        ASSERT_NE(png, nullptr) << c.device;
        EXPECT_EQ(png->w, c.w);
        EXPECT_EQ(png->h, c.h);
        SDL_FreeSurface(png);
        std::ifstream f(dump);
        // With exceptions off, broken or empty input gives a discarded value, which is not an
        // object, so the assertion below reports it instead of a throw ending the test.
        const auto tree = nlohmann::json::parse(f, nullptr, false);
        ASSERT_TRUE(tree.is_object()) << c.device;
        EXPECT_EQ(tree["type"], "group");
        EXPECT_FALSE(tree["children"].empty());
    }
}

// The name of the focused node in a dump, and the names above it.
bool findFocused(const nlohmann::json& node, std::vector<std::string>& path) {
    // Goes depth first and uses `path` as a stack: a node is pushed on entry and popped only when
    // neither it nor anything below it has the focus. On success the stack is left as it is, so a
    // root "" with a focused child "menu" gives {"", "menu"} and path.back() is the focused node.
    // On failure `path` is as it was before the call.
    path.push_back(node.value("name", ""));
    if (node.value("focused", false)) return true;
    for (const auto& child : node.value("children", nlohmann::json::array()))
        if (findFocused(child, path)) return true;
    path.pop_back();
    return false;
}

// A whole session with the gamepad alone, from a script of pad and wait
// lines: the tutorial, three words, a reveal, the sound switched off, the
// language changed and back, the hint menu's last row reached.
TEST_F(BinaryTest, TheGamepadAlonePlaysFromTheMainMenuToTheHintMenusLastRow) {
    std::ifstream journey(fs::path(ORVINDA_SOURCE_DIR) / "tests/app/data/pad_journey.txt");
    std::stringstream text;
    text << journey.rdbuf();
    // Guards the claim that the gamepad alone is used: a tap or key line slipped into the data
    // file fails here. rfind with position 0 tests for a prefix without searching the rest of the
    // line.
    for (std::string line; std::getline(text, line);)
        ASSERT_TRUE(line.empty() || line[0] == '#' || line.rfind("pad ", 0) == 0 ||
                    line.rfind("wait ", 0) == 0)
            << line;
    // The loop above moved only the read position; str() still returns the whole text. The data
    // file must end with a newline, or "dump" would be glued to its last line.
    const Result r = launch("--epoch 1700000000 --script -", text.str() + "dump\nquit\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto tree = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(tree.is_object()) << r.out.substr(0, 200);
    std::vector<std::string> path;
    ASSERT_TRUE(findFocused(tree, path));
    EXPECT_EQ(path.back(), "sms"); // the last row, in the scrolled list
    EXPECT_NE(std::find(path.begin(), path.end(), "scrollContent"), path.end());
    // Read after the program has ended, so this is what was really stored, not just what the last
    // screen showed.
    const std::string settings = slurp(dir / "data" / "s.cfg");
    EXPECT_NE(settings.find("sound=false"), std::string::npos) << settings;
    EXPECT_NE(settings.find("language=en"), std::string::npos) << settings;
}

TEST_F(BinaryTest, StandardInputScriptAnswersEachDumpWithOneLine) {
    // There is no quit line here: the end of standard input must end the run by itself, and with
    // code 0.
    const Result r = launch("--headless --script -", "dump\nwait 100\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_TRUE(nlohmann::json::parse(line, nullptr, false).is_object()) << line;
    }
    EXPECT_EQ(count, 2);
}

TEST_F(BinaryTest, TraceFileHasTimedLines) {
    const fs::path trace = dir / "trace.jsonl";
    const Result r =
        launch("--headless --epoch 1700000000 --trace '" + trace.string() + "' --script -",
               "wait 500\nquit\n");
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream f(trace);
    std::string line;
    int count = 0;
    while (std::getline(f, line)) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(j.is_object()) << line;
        EXPECT_TRUE(j.contains("t"));
        EXPECT_TRUE(j.contains("kind"));
        ++count;
    }
    // Without this an empty trace would pass, since the checks in the loop would not run once.
    EXPECT_GT(count, 0);
}

TEST_F(BinaryTest, BadCommandLinesAndScriptsExitTwoNamingTheCulprit) {
    struct Case {
        std::string args, input, named;
    };
    // Each row holds the arguments, the script and a piece of the message that must name the
    // mistake. The row starting with a vertical tab also shows that such a line counts as blank:
    // the one complaint is about the "wait 1e12" after it.
    const Case cases[] = {
        {"--frobnicate", "", "--frobnicate"},
        {"--device nokia3310", "", "nokia3310"},
        {"--platform windows", "", "windows"},
        {"--epoch soon", "", "soon"},
        {"--script", "", "--script"},
        {"--data-dir ''", "", "--data-dir"},
        {"--headless --script -", "wait 10\nteleport 1 2\n", "teleport"},
        {"--headless --script /", "", "cannot read the script /"},
        {"--headless --script -", "\v\nwait 1e12\n", "wait 1e12"},
        // A push message that cannot be read is refused alike at launch and in a script.
        {"--headless --notification '{bad' --script -", "", "--notification takes a JSON object"},
        {"--headless --script -", "notify {bad\n", "notify {bad"},
        {"--push-base ftp://push.example", "", "ftp://push.example"},
        {"--content-base ftp://content.example/", "",
         "--content-base takes an http or https address"},
        {"--system-language 12", "", "--system-language takes a language code"},
        {"--fullscreen=1", "", "--fullscreen"},
    };
    for (const auto& c : cases) {
        const Result r = launch(c.args, c.input);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        // Exactly one newline means one line of complaint, with no follow-up errors.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // What is wrong with the command line points at the help.
        const bool commandLine = c.input.empty() && c.args.find("--script") == std::string::npos;
        // Rows with a script are left out, since their mistake may lie in the script. "--device
        // nokia3310" must therefore end with the hint, while "--headless --script /" need not. The
        // bare "--script" row is left out too, because it contains that word.
        if (commandLine) {
            EXPECT_NE(r.err.find("; see orvinda --help\n"), std::string::npos) << r.err;
        }
    }
}

TEST_F(BinaryTest, ATraceThatCannotBeWrittenFailsTheRunOnce) {
    // On Linux /dev/full opens normally and fails on writing with "no space left", so the error
    // turns up during the run and not at the opening.
    const Result r = launch("--headless --trace /dev/full --script -",
                            "wait 800\ntap 160 145\nwait 500\nquit\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot write the trace file /dev/full"), std::string::npos) << r.err;
    // Several trace lines may fail to be written, but the player is told once.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// A copy of the resources (links to every file) with one change made to it.
fs::path resourcesWith(const fs::path& dir, const std::function<void(const fs::path&)>& change) {
    // Must not exist yet, because create_symlink throws on a name already taken. A caller that
    // makes several copies removes the old one first.
    const fs::path res = dir / "res";
    // Folders a change may reach are made anew; everything else is a link.
    const std::function<void(const fs::path&, const fs::path&)> mirror = [&](const fs::path& from,
                                                                             const fs::path& to) {
        fs::create_directories(to);
        for (const auto& e : fs::directory_iterator(from)) {
            // Taken relative to the resource root, not to `from`, so nested folders compare as
            // "content/names" whatever the depth of the recursion.
            const std::string rel = fs::relative(e.path(), ORVINDA_TEST_RESOURCES).string();
            // "content" has to be in the list for "content/names" to be reached at all. A change
            // that writes into a folder not listed here would go through the link and alter the
            // real resources, so such a folder must be added first.
            if (e.is_directory() && (rel == "content" || rel == "content/names" || rel == "images"))
                mirror(e.path(), to / e.path().filename());
            else
                fs::create_symlink(e.path(), to / e.path().filename());
        }
    };
    mirror(ORVINDA_TEST_RESOURCES, res);
    change(res);
    return res;
}

// Replaces the first occurrence only. A missing `from` fails the test, but the assertion leaves
// just this function and the caller carries on.
void replaceText(const fs::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    // The file is usually a link to the real resource. Removing it deletes the link, and the
    // stream below then makes a separate file; writing without this step would change the
    // original.
    fs::remove(file);
    std::ofstream(file) << text;
}

TEST_F(BinaryTest, BrokenResourcesAreNamedAtStart) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        int code;
        std::string named;
    };
    // The codes draw the line between flaws the game can live with and those that stop it: a
    // missing word or a damaged picture is reported and the run still ends with 0, while a
    // keyboard of 0 letters or a lost pictures folder ends with 1.
    const Case cases[] = {
        {"WordMissing",
         [](const fs::path& r) {
             replaceText(r / "content/names/de.json", "\"apple\"", "\"apfel-gone\"");
         },
         0, "word \"apple\" is missing in language de"},
        {"NoKeyboard",
         [](const fs::path& r) {
             replaceText(r / "rules.json", "\"letterKeyboardAmount\": 14",
                         "\"letterKeyboardAmount\": 0");
         },
         1, "letterKeyboardAmount"},
        {"DamagedButton",
         [](const fs::path& r) {
             // Removed first for the same reason as in replaceText: otherwise the text would be
             // written through the link into the real picture.
             fs::remove(r / "images/main_btn_play.png");
             std::ofstream(r / "images/main_btn_play.png") << "not a picture";
         },
         0, "picture images/main_btn_play.png cannot be read"},
        {"NoPictures", [](const fs::path& r) { fs::remove_all(r / "images"); }, 1,
         "pictures folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all deletes the links themselves and does not follow them, so the real resources
        // stay.
        fs::remove_all(dir / "res");
        fs::remove_all(dir / "data");
        const fs::path res = resourcesWith(dir, c.change);
        const Result r =
            launch("--headless --resources '" + res.string() + "' --script -", "wait 100\nquit\n");
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
    // The untouched resources start without a word, in a private data folder.
    fs::remove_all(dir / "data");
    const Result fine = launch("--headless --script -", "wait 100\nquit\n");
    EXPECT_EQ(fine.code, 0);
    EXPECT_EQ(fine.err, "");
    // The mask drops the set-id and sticky bits, leaving the comparison with mode 0700.
    EXPECT_EQ(fs::status(dir / "data").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(BinaryTest, WhatKilledRunsLeftIsRemovedAtTheNextStart) {
    // A process id that no longer runs.
    const pid_t gone = ::fork();
    // _exit keeps the child from running the test program's exit handlers. The wait that follows
    // matters as well: an unreaped child would still hold its process id and look alive.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The test's own id serves as the living writer, since this process surely runs for as long as
    // the program does.
    const std::string dead = std::to_string(gone), alive = std::to_string(::getpid());
    const fs::path data = dir / "data", tmp = dir / "tmp";
    fs::create_directories(data);
    fs::create_directories(tmp);
    // Old enough for leftovers whose names carry no process id, where age has to tell an abandoned
    // file from one being written.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    auto make = [](const fs::path& p, std::optional<fs::file_time_type> when = std::nullopt) {
        // The stream closes within this statement, before the time is set; a later flush would
        // make the file look new again.
        std::ofstream(p) << "half";
        if (when) fs::last_write_time(p, *when);
    };
    make(data / (".s.cfg.tmp-" + dead + "-123"));
    make(data / (".pios.txt.part-" + dead + "-Ab12Cd"));
    make(data / ".s.cfg.tmp4711", old);          // the older naming, an hour old
    make(data / ".s.cfg.tmp4712");               // the older naming, new: perhaps being written
    make(data / (".s.cfg.tmp-" + alive + "-9")); // a live writer's
    make(data / "keep.tmp-1-2");                 // not of the game's naming
    fs::create_directory(tmp / "orvinda-Zz9Yy8");
    make(tmp / "orvinda-Zz9Yy8" / "OrvindaHelp.jpg");
    // Set after the picture is put inside, because adding an entry renews the folder's own time.
    fs::last_write_time(tmp / "orvinda-Zz9Yy8", old);
    fs::create_directory(tmp / "orvinda-held12");
    // Given the same age as the folder above, so the lock is what makes the difference between
    // them.
    fs::last_write_time(tmp / "orvinda-held12", old);
    // The lock belongs to this open descriptor, so another process that opens the folder
    // separately cannot take it until the descriptor is closed, which happens after the launch.
    const int held = ::open((tmp / "orvinda-held12").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0); // a run that still lives holds its directory

    const Result r = launch("--headless --script -", "quit\n", "TMPDIR='" + tmp.string() + "' ");
    ::close(held);
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().front() == '.' || e.path().filename() == "keep.tmp-1-2")
            left.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".s.cfg.tmp-" + alive + "-9", ".s.cfg.tmp4712",
                                              "keep.tmp-1-2"}));
    std::vector<std::string> runs;
    for (const auto& e : fs::directory_iterator(tmp))
        runs.push_back(e.path().filename().string());
    // The exact match also shows that the run just made left no temporary folder of its own.
    EXPECT_EQ(runs, std::vector<std::string>{"orvinda-held12"});

    // The window's remembered frame lives elsewhere; a window run cleans there
    // too, before it even finds a display.
    const fs::path state = dir / "state" / "orvinda";
    fs::create_directories(state);
    make(state / (".window.json.tmp-" + dead + "-77"));
    // Should a window open after all, timeout ends the run with code 124, so the check for 1 fails
    // instead of the test hanging.
    const Result w =
        launch("", "",
               "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_STATE_HOME='" +
                   (dir / "state").string() + "' timeout 30 ");
    EXPECT_EQ(w.code, 1) << w.err;
    EXPECT_TRUE(fs::is_empty(state));
}

// A player whose progress could not be kept hears so before anything opens.
TEST_F(BinaryTest, ADataDirectoryThatCannotBeMadeStopsTheStartNamingIt) {
    std::ofstream(dir / "file") << "in the way";
    // Two ways to fail: the path itself is a regular file, or its parent is one, so no folder can
    // be made beneath it.
    for (const fs::path& data : {dir / "file", dir / "file" / "below"}) {
        const Result r =
            launch("--data-dir '" + data.string() + "' --headless --script -", "quit\n");
        EXPECT_EQ(r.code, 1) << data;
        EXPECT_NE(r.err.find(data.string()), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "file")) << "nothing was replaced";
}

// Without --data-dir the folder comes from XDG_DATA_HOME or the home folder;
// where that cannot be made the player is told to name one.
TEST_F(BinaryTest, ADefaultDataFolderThatCannotBeMadeAsksForDataDir) {
    std::ofstream(dir / "file") << "in the way";
    const std::string home = (dir / "file").string();
    // The first environment puts the data home below a regular file; the second unsets it, so that
    // the home folder, again a regular file, is used.
    for (const std::string& env :
         {"XDG_DATA_HOME='" + home + "/share' ", "env -u XDG_DATA_HOME HOME='" + home + "' "}) {
        // The last argument keeps launch from adding --data-dir, which would bypass the default
        // being tested.
        const Result r = launch("--headless --script -", "quit\n", env, false);
        EXPECT_EQ(r.code, 1) << env;
        EXPECT_NE(r.err.find(home), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--data-dir"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "file"));
}

// A relative --data-dir is made from the working directory, a bare name too,
// and the game keeps its store there.
TEST_F(BinaryTest, ARelativeDataFolderIsMadeFromTheWorkingDirectory) {
    // A bare name, a path whose parent must be made as well, and one starting with a dot.
    for (const std::string name : {"newrel", "sub/newrel", "./dot"}) {
        // The "cd" takes effect in the shell that launch starts, so the test's own working
        // directory stays put.
        const Result r = launch("--data-dir '" + name + "' --headless --script -",
                                "wait 100\nquit\n", "cd '" + dir.string() + "' && ", false);
        EXPECT_EQ(r.code, 0) << name << ": " << r.err;
        EXPECT_TRUE(fs::is_regular_file(dir / name / "orvinda.db")) << name;
    }
}

TEST_F(BinaryTest, TheFilesAGameMakesAreTheUsersAloneAndAFolderOfTheirsKeepsItsMode) {
    const fs::path data = dir / "shared";
    fs::create_directories(data);
    fs::permissions(data, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    // Under umask 022 a plainly created file would be readable by group and others (0644), so the
    // checks below pass only if the program narrows the mode itself.
    const Result r = launch("--data-dir '" + data.string() + "' --headless --script -",
                            "wait 700\ntap 160 145\nwait 1200\nquit\n", "umask 022; ");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "") << "the folder's mode is the player's business";
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                  fs::perms::others_read | fs::perms::others_exec);
    int files = 0;
    for (const auto& e : fs::directory_iterator(data)) {
        if (!e.is_regular_file()) continue;
        ++files;
        EXPECT_EQ(e.status().permissions() & (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none)
            << e.path();
    }
    EXPECT_GE(files, 3) << "the store, the settings and the rating count at least";
}

// Without any display the window cannot open: one line and exit 1, instead
// of a game running where nobody sees it. Both when none is named and when
// the one named does not answer.
TEST_F(BinaryTest, NoDisplayIsOneLineAndExitOne) {
    // An empty runtime folder hides a running Wayland desktop: its client library tries the socket
    // "wayland-0" there even when WAYLAND_DISPLAY is unset.
    const fs::path runtime = dir / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const std::string clean =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR='" +
        runtime.string() + "' ";
    for (const std::string& env : {clean, clean + "DISPLAY=:98765 "}) {
        const Result r = launch("", "", env + "timeout 30 ");
        EXPECT_EQ(r.code, 1) << env << r.err;
        EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(BinaryTest, UnwritableShotExitsNonZero) {
    const Result r = launch("--headless --script -", "shot /no/such/dir/shot.png\n");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("/no/such/dir/shot.png"), std::string::npos);
}

TEST_F(BinaryTest, ShotAndDumpGoIntoAFifoOrADeviceAndReplaceNeither) {
    // The FIFO's reader is open before the program starts (a FIFO nobody
    // reads fails the command) and drains it while the program writes.
    const fs::path pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening for reading and writing does not wait for a partner on Linux, and it keeps a writer
    // on the FIFO, so the pause between shot and dump is not seen as end of file. Close-on-exec
    // keeps this end out of the launched program.
    const int reader = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::string received;
    std::atomic<bool> finished{false};
    // launch blocks until the program ends, and a pipe holds only a limited amount, so a large
    // picture would stall the program if nothing read alongside it.
    std::thread drain([&] {
        char buf[65536];
        for (;;) {
            pollfd p{reader, POLLIN, 0};
            ::poll(&p, 1, 50);
            // Returns at once with -1 when the pipe is empty. `finished` is looked at only after a
            // read that brought nothing, so waiting bytes are taken first.
            const ssize_t n = ::read(reader, buf, sizeof buf);
            if (n > 0)
                received.append(buf, static_cast<size_t>(n));
            else if (finished)
                break;
        }
    });
    const Result r = launch("--headless --script -", "wait 700\nshot " + pipe.string() + "\ndump " +
                                                         pipe.string() + "\nquit\n");
    finished = true;
    // After the join `received` belongs to this thread alone and can be read without a lock.
    drain.join();
    ::close(reader);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(received.rfind("\x89PNG", 0), 0u) << "the shot came through the FIFO";
    EXPECT_NE(received.find("\"type\""), std::string::npos) << "and the dump after it";
    // symlink_status looks at the path itself, so a file or link put in the FIFO's place would
    // show.
    EXPECT_EQ(fs::symlink_status(pipe).type(), fs::file_type::fifo);

    // Nobody reading, a directory: the command fails and the path stays what it was.
    const fs::path folder = dir / "folder";
    fs::create_directories(folder);
    // The reader is closed by now, so the FIFO has nobody at its other end.
    for (const std::string& line : {"shot " + pipe.string(), "dump " + pipe.string(),
                                    "shot " + folder.string(), "dump " + folder.string()}) {
        const Result bad = launch("--headless --script -", "wait 100\n" + line + "\nquit\n");
        EXPECT_EQ(bad.code, 1) << line;
        EXPECT_NE(bad.err.find("cannot write the"), std::string::npos) << bad.err;
    }
    EXPECT_EQ(fs::symlink_status(pipe).type(), fs::file_type::fifo);
    EXPECT_EQ(fs::symlink_status(folder).type(), fs::file_type::directory);

    // The null and the full device, as nodes of the test's own.
    const fs::path null = dir / "null", full = dir / "full";
    // Making device nodes usually needs special rights, so this part comes last and the checks
    // above have run even where it is skipped. With nodes in the test's folder, a program that
    // replaced its target could not damage the real ones in /dev.
    if (::mknod(null.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0 ||
        ::mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        GTEST_SKIP() << "cannot make device nodes here";
    const Result intoNull =
        launch("--headless --script -",
               "wait 100\nshot " + null.string() + "\ndump " + null.string() + "\nquit\n");
    EXPECT_EQ(intoNull.code, 0) << intoNull.err;
    const Result intoFull =
        launch("--headless --script -", "wait 100\nshot " + full.string() + "\nquit\n");
    EXPECT_EQ(intoFull.code, 1);
    EXPECT_NE(intoFull.err.find("cannot write the shot"), std::string::npos) << intoFull.err;
    for (const fs::path& dev : {null, full})
        EXPECT_EQ(fs::symlink_status(dev).type(), fs::file_type::character);
    // Looks for partly written files beside the targets, after the failed commands as well as the
    // successful ones.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos) << e.path();
}

TEST_F(BinaryTest, HelpListsEveryOptionAndVersionPrintsOne) {
    const Result help = launch("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* option :
         {"--headless", "--script", "--data-dir", "--resources", "--platform", "--device",
          "--system-language", "--test-build", "--epoch", "--trace", "--content-base",
          "--push-base", "--notification", "--simulator", "--fullscreen", "--content-tool",
          "--help", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    // The push message's form, for notify and --notification.
    EXPECT_NE(help.out.find(R"({"alert": "TEXT", "custom": {)"), std::string::npos) << help.out;
    const Result version = launch("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("orvinda ", 0), 0u) << version.out;
}

// Launched from a push message, the game acts on it at once: the page opens
// while the launch picture is still up and the reveals land three seconds on.
TEST_F(BinaryTest, ALaunchFromAPushMessageActsAtOnce) {
    const fs::path trace = dir / "trace.jsonl";
    // The single quotes carry the JSON through the shell with its double quotes intact.
    const Result r = launch("--headless --trace '" + trace.string() +
                                "' --notification '{\"alert\":\"Hi\",\"custom\":"
                                "{\"url\":\"https://maker.example/n\",\"coins\":2}}' --script -",
                            "wait 3200\nquit\n");
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream f(trace);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(f, line);)
        lines.push_back(nlohmann::json::parse(line));
    // Gives the time of the first trace line of that kind whose `key` equals `value`, or -1 if
    // there is none. So "at least 0" below means it happened, and "less than 0" means it did not.
    auto first = [&](const std::string& kind, const std::string& key, const std::string& value) {
        for (const auto& l : lines)
            if (l["kind"] == kind && l.value(key, "") == value) return l["t"].get<double>();
        return -1.0;
    };
    const double opened = first("openURL", "url", "https://maker.example/n");
    EXPECT_GE(opened, 0);
    EXPECT_LT(opened, 100);
    EXPECT_GE(first("analytics", "event", "push_launchArgs"), 0);
    // The script waits 3200, which leaves about 200 for the sound to come after its three seconds.
    // A missing sound gives -1 and fails here too.
    EXPECT_GT(first("sound", "name", "ka_ching"), 2990);
    EXPECT_LT(first("analytics", "event", "push_showAlert"), 0) << "no alert for a launch";
}

// A content server that takes the connection and never says a word: the
// more-apps button and the carousel come from their cached files within a
// few seconds. While a transfer is pending the script's frames keep pace
// with real time, so the virtual clock shows the same few seconds.
TEST_F(BinaryTest, ADeadQuietContentServerLeavesTheCachedMoreAppsInPlaceSoon) {
    {
        // This scope ends before the second run, so the sample server is gone by then, while the
        // files the first run cached stay in the shared data folder.
        orv::testing::LoopbackServer samples;
        samples.routes().set_mount_point("/",
                                         (fs::path(ORVINDA_SOURCE_DIR) / "samples/promo").string());
        samples.start();
        const Result first = launch("--headless --epoch 1800000000 --content-base '" +
                                        samples.url("/") + "' --script -",
                                    "wait 3000\nquit\n");
        ASSERT_EQ(first.code, 0) << first.err;
    }
    // Without both cached files the second run would have nothing to fall back on, and its checks
    // would say nothing about the silent server.
    ASSERT_TRUE(fs::exists(dir / "data" / "m.cfg") && fs::exists(dir / "data" / "mc.cfg"));

    const orv::testing::SilentListener quiet;
    ASSERT_TRUE(quiet.listening());
    const std::string base = quiet.url("/");

    const fs::path trace = dir / "trace.jsonl";
    // Measures real time, while the trace checks below use the program's virtual clock; both
    // limits have to hold.
    const auto started = std::chrono::steady_clock::now();
    const Result r = launch("--headless --epoch 1800001000 --trace '" + trace.string() +
                                "' --content-base '" + base + "' --script -",
                            "wait 8000\ndump\nquit\n");
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_LT(took, std::chrono::seconds(15)) << "never the 20 s of a stalled transfer";

    std::ifstream f(trace);
    std::map<std::string, double> at;
    for (std::string line; std::getline(f, line);) {
        const auto l = nlohmann::json::parse(line);
        // emplace keeps the first entry for a name, so a repeated event does not move its time.
        if (l["kind"] == "analytics") at.emplace(l.value("event", ""), l["t"].get<double>());
    }
    for (const char* cached : {"moreappsdebug_offlinefile", "morecarouseldebug_offlinefile"}) {
        // Checked before the lookups, because operator[] would insert a missing event with time 0.
        ASSERT_TRUE(at.count(cached)) << cached;
        EXPECT_GE(at[cached], 4500) << cached << ": the server had its few seconds";
        EXPECT_LT(at[cached], 7000) << cached;
    }
    const auto tree = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    // A std::function, so that the lambda can call itself. It returns a pointer into `tree`, valid
    // as long as that lives, and looks at a node before its children.
    std::function<const nlohmann::json*(const nlohmann::json&, const std::string&)> named =
        [&](const nlohmann::json& n, const std::string& name) -> const nlohmann::json* {
        if (n.value("name", "") == name) return &n;
        // find refers to the children in place; value() would return a copy, and the pointer
        // handed back would dangle.
        if (const auto kids = n.find("children"); kids != n.end())
            for (const auto& k : *kids)
                if (const auto* hit = named(k, name)) return hit;
        return nullptr;
    };
    const auto* button = named(tree, "moreBtn");
    ASSERT_TRUE(button);
    EXPECT_DOUBLE_EQ((*button)["alpha"].get<double>(), 1.0) << "the more-apps button is shown";
    EXPECT_TRUE(named(tree, "moreCarousel")) << "the carousel is built";
}

} // namespace
