// Parsing the command line into the launch options, and where the game's
// directories go by default.
#include "app/app_dirs.h"
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace orv {
namespace {

// Checks how argument lists turn into LaunchOptions, and how those options and the environment
// turn into directories. The CommandLine tests go through parse, which puts a program name in
// front as the system would, and then look at the error text or the options. The Directories tests
// call the directory functions directly under environment variables they set for the purpose.
// Those variables, like the directories given to setDirectories, belong to the whole process, so a
// test that changes them saves the old values first and puts them back at the end.
CommandLine parse(std::vector<std::string> args) {
    args.insert(args.begin(), "orvinda");
    return parseCommandLine(args);
}

TEST(CommandLine, EveryOptionLandsInTheLaunchOptions) {
    // A value may be the next argument or follow an equals sign, as in --resources=/r.
    // --content-tool has to come last here, because it takes the rest of the line for itself.
    const CommandLine cl = parse({"--headless",
                                  "--data-dir",
                                  "/d",
                                  "--resources=/r",
                                  "--platform",
                                  "android",
                                  "--device",
                                  "android-tablet",
                                  "--system-language",
                                  "nl",
                                  "--test-build",
                                  "--epoch",
                                  "1700000000",
                                  "--trace",
                                  "t.jsonl",
                                  "--content-base",
                                  "http://127.0.0.1:8000/",
                                  "--push-base",
                                  "https://push.test",
                                  "--notification",
                                  "{\"alert\":\"x\"}",
                                  "--simulator",
                                  "--content-tool",
                                  "check",
                                  "--all",
                                  "--headless"});
    // Stops the test at once if parsing failed, since the checks below would then only repeat that
    // one failure.
    ASSERT_EQ(cl.error, "");
    const LaunchOptions& o = cl.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.resources, "/r");
    EXPECT_EQ(o.platform, "android");
    EXPECT_EQ(o.device, "android-tablet");
    EXPECT_EQ(o.systemLanguage, "nl");
    EXPECT_TRUE(o.testBuild);
    EXPECT_EQ(o.epoch, 1700000000);
    EXPECT_EQ(o.tracePath, "t.jsonl");
    EXPECT_EQ(o.contentBase, "http://127.0.0.1:8000/");
    EXPECT_EQ(o.pushBase, "https://push.test");
    EXPECT_EQ(o.notification, "{\"alert\":\"x\"}");
    EXPECT_TRUE(o.simulator);
    EXPECT_EQ(o.contentTool, "check");
    // Everything after the tool's name is the tool's, options included.
    EXPECT_EQ(o.contentToolArgs, (std::vector<std::string>{"--all", "--headless"}));
    // The list is kept as it came in: the 26 arguments above plus the program name that parse puts
    // in front.
    EXPECT_EQ(o.args.size(), 27u);
    // --headless alone does not bring a script with it, although a script brings headless.
    EXPECT_FALSE(o.script);
}

TEST(CommandLine, AScriptImpliesHeadless) {
    // The lone dash starts like an option but is taken as the value of --script, and it is stored
    // as it stands.
    const CommandLine cl = parse({"--script", "-"});
    EXPECT_EQ(cl.error, "");
    EXPECT_TRUE(cl.options.headless);
    EXPECT_EQ(cl.options.script, "-");
}

// A push message that cannot be read is refused as the script's `notify`
// refuses it, and the push host must be a web address.
TEST(CommandLine, BadPushValuesAreRefusedWithTheirOption) {
    struct Case {
        std::vector<std::string> args;
        // Text the error must contain. It is searched for rather than compared, so the message may
        // say more around it.
        std::string named;
    };
    // The notifications fail in different ways: text that is not JSON, valid JSON that is an array
    // and not an object, an empty value, and nesting one level too deep or thousands too deep. The
    // push addresses have the wrong scheme or none.
    const Case cases[] = {
        {{"--notification", "{bad"}, "--notification takes a JSON object"},
        {{"--notification", "[1,2]"}, "--notification takes a JSON object"},
        {{"--notification="}, "--notification takes a JSON object"},
        {{"--notification",
          R"({"custom": )" + std::string(60000, '[') + std::string(60000, ']') + "}"},
         "--notification takes a JSON object"},
        {{"--notification", R"({"custom": )" + std::string(64, '[') + std::string(64, ']') + "}"},
         "--notification takes a JSON object"}, // 65 levels
        {{"--push-base", "ftp://push.test"}, "--push-base takes an http or https address"},
        {{"--push-base", "push.test"}, "--push-base takes an http or https address"},
    };
    for (const auto& c : cases) {
        const CommandLine cl = parse(c.args);
        EXPECT_NE(cl.error.find(c.named), std::string::npos) << c.args[0] << ": " << cl.error;
        // A refused value must not stay behind in the options, so both fields are checked after
        // every case, whichever option was at fault.
        EXPECT_FALSE(cl.options.notification);
        EXPECT_FALSE(cl.options.pushBase);
    }
    // The deepest message still accepted: the outer object is one level and the 63 arrays inside
    // it make 64. One more pair of brackets gives the 65 levels refused above.
    const std::string deepest =
        R"({"custom": )" + std::string(63, '[') + std::string(63, ']') + "}";
    const CommandLine cl = parse({"--notification", deepest});
    EXPECT_EQ(cl.error, "");
    // The option holds the message as the very text that was given, spacing included, not as JSON
    // written out again.
    EXPECT_EQ(cl.options.notification, deepest);
}

// Values as a user types them: a locale for the language, only web addresses
// for the servers, flags without values.
TEST(CommandLine, ValuesAreTakenInTheFormsAUserTypesAndRefusedOtherwise) {
    struct Case {
        std::vector<std::string> args;
        std::string error; // a part of it; empty: accepted
        // A check on the options for rows that are accepted. Rows that expect an error leave it
        // empty.
        std::function<bool(const LaunchOptions&)> holds = {};
    };
    // Builds a check for one language code. The inner lambda copies the pointer, since the
    // parameter is gone once the outer call returns; the literals it points to last as long as the
    // program.
    auto language = [](const char* code) {
        return [code](const LaunchOptions& o) { return o.systemLanguage == code; };
    };
    // A locale is cut down to its language in lower case, so "Sv_se" gives "sv" and "de_DE.UTF-8"
    // gives "de". "C" and "12" are refused as no language code. A web address may have its scheme
    // in capitals and keeps the spelling it was typed in. The row with no arguments shows that
    // fullscreen is off unless asked for.
    const Case cases[] = {
        {{"--system-language", "de"}, "", language("de")},
        {{"--system-language", "de_DE"}, "", language("de")},
        {{"--system-language", "de-DE"}, "", language("de")},
        {{"--system-language=de_DE.UTF-8"}, "", language("de")},
        {{"--system-language", "DE"}, "", language("de")},
        {{"--system-language", "Sv_se"}, "", language("sv")},
        {{"--system-language", "fr_FR@euro"}, "", language("fr")},
        {{"--system-language", "es"}, "", language("es")}, // taken; the game speaks English then
        {{"--system-language", ""}, "--system-language takes a language code"},
        {{"--system-language", "C"}, "--system-language takes a language code"},
        {{"--system-language", "12"}, "--system-language takes a language code"},
        {{"--content-base", "http://127.0.0.1:8000/"},
         "",
         [](const LaunchOptions& o) { return o.contentBase == "http://127.0.0.1:8000/"; }},
        {{"--content-base", "HTTPS://content.test/x/"},
         "",
         [](const LaunchOptions& o) { return o.contentBase == "HTTPS://content.test/x/"; }},
        {{"--content-base", "ftp://content.test/"},
         "--content-base takes an http or https address"},
        {{"--content-base", "content.test"}, "--content-base takes an http or https address"},
        {{"--content-base="}, "--content-base takes an http or https address"},
        {{"--fullscreen"}, "", [](const LaunchOptions& o) { return o.fullscreen; }},
        {{}, "", [](const LaunchOptions& o) { return !o.fullscreen; }},
        {{"--fullscreen=yes"}, "--fullscreen takes no value"},
        {{"--frobnicate"}, "unknown option: --frobnicate"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parse(c.args);
        // Names the row in a failure message. The row without arguments needs its own label,
        // because args[0] of an empty vector is undefined.
        const std::string shown =
            c.args.empty() ? "(none)" : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
        // Accepted rows need their own branch: searching for an empty string succeeds in any text,
        // so find would pass even when an error was reported.
        if (c.error.empty()) {
            EXPECT_EQ(cl.error, "") << shown;
            // Calling an empty std::function throws, so a row without a check has to be skipped
            // here.
            if (c.holds) {
                EXPECT_TRUE(c.holds(cl.options)) << shown;
            }
        } else {
            EXPECT_NE(cl.error.find(c.error), std::string::npos) << shown << ": " << cl.error;
            EXPECT_FALSE(cl.options.systemLanguage) << shown;
            EXPECT_FALSE(cl.options.contentBase) << shown;
        }
    }
}

TEST(Directories, DefaultsFollowTheEnvironment) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate what getenv returned. After that the
    // pointer serves only to tell a variable that was unset from one that was empty.
    const std::string xdg = savedXdg ? savedXdg : "";
    const char* savedRes = std::getenv("ORVINDA_RESOURCES");
    const std::string res = savedRes ? savedRes : "";

    setenv("XDG_DATA_HOME", "/xdg", 1);
    setenv("ORVINDA_RESOURCES", "/res", 1);
    Directories d = chooseDirectories({}, "/tmp/x");
    EXPECT_EQ(d.documents, "/xdg/orvinda");
    EXPECT_EQ(d.resources, "/res");
    EXPECT_EQ(d.temporary, "/tmp/x");

    // Without the XDG variable the documents go below HOME, which must be set for this check.
    unsetenv("XDG_DATA_HOME");
    d = chooseDirectories({}, "/tmp/x");
    EXPECT_EQ(d.documents, std::filesystem::path(std::getenv("HOME")) / ".local/share/orvinda");

    // Options win over the environment: ORVINDA_RESOURCES is still "/res" at this point, yet
    // "/given" is chosen.
    LaunchOptions o;
    o.dataDir = "/mine";
    o.resources = "/given";
    d = chooseDirectories(o, "/tmp/x");
    EXPECT_EQ(d.documents, "/mine");
    EXPECT_EQ(d.resources, "/given");
    // A relative data folder is the working directory's, named whole once.
    o.dataDir = "newrel";
    EXPECT_EQ(chooseDirectories(o, "/tmp/x").documents, std::filesystem::current_path() / "newrel");
    // The path is joined to the working directory but not tidied; the two dots stay in the result.
    o.dataDir = "../up/there";
    EXPECT_EQ(chooseDirectories(o, "/tmp/x").documents,
              std::filesystem::current_path() / "../up/there");

    // No unsetenv is needed for this variable, as the test has already removed it.
    // ORVINDA_RESOURCES still holds "/res" and needs both branches.
    if (savedXdg) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    if (savedRes)
        setenv("ORVINDA_RESOURCES", res.c_str(), 1);
    else
        unsetenv("ORVINDA_RESOURCES");
}

TEST(Directories, AnInstalledGameFindsItsResourcesAndTheWindowItsStateFile) {
    TemporaryDirectory t;
    // The folders are made one at a time, and the same call is asked after each step. With both in
    // place, the folder beside the program wins over the installed one.
    const auto prefix = t.path() / "prefix";
    std::filesystem::create_directories(prefix / "bin");
    // Nothing beside the program and nothing installed: beside it, as in a build tree.
    EXPECT_EQ(defaultResources(prefix / "bin"), prefix / "bin" / "resources");
    std::filesystem::create_directories(prefix / "share" / "orvinda");
    EXPECT_EQ(defaultResources(prefix / "bin"), prefix / "share" / "orvinda");
    std::filesystem::create_directories(prefix / "bin" / "resources");
    EXPECT_EQ(defaultResources(prefix / "bin"), prefix / "bin" / "resources");

    const char* saved = std::getenv("XDG_STATE_HOME");
    const std::string kept = saved ? saved : "";
    setenv("XDG_STATE_HOME", "/state", 1);
    EXPECT_EQ(windowStateFile(), "/state/orvinda/window.json");
    setenv("XDG_STATE_HOME", "relative", 1); // not absolute: ignored, as the XDG rules say
    EXPECT_EQ(windowStateFile(),
              std::filesystem::path(std::getenv("HOME")) / ".local/state/orvinda/window.json");
    if (saved)
        setenv("XDG_STATE_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}

// The help picture is handed to the mail program, which may attach it after
// the game has gone: the window keeps it in the user's cache for a day.
TEST(Directories, TheWindowKeepsHandedOnFilesInTheCacheForADay) {
    TemporaryDirectory t;
    const char* saved = std::getenv("XDG_CACHE_HOME");
    const std::string kept = saved ? saved : "";
    setenv("XDG_CACHE_HOME", (t.path() / "cache").c_str(), 1);
    LaunchOptions window, headless;
    headless.headless = true;
    EXPECT_EQ(chooseDirectories(window, "/tmp/x").cache, t.path() / "cache" / "orvinda");
    EXPECT_EQ(chooseDirectories(headless, "/tmp/x").cache, "")
        << "a headless run keeps to its own folder";
    // Removed just long enough to see the fallback below HOME. It is set again before
    // chooseDirectories runs, so that the files made below land in the temporary directory and not
    // in the user's own cache.
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(helpCacheDirectory(), std::filesystem::path(std::getenv("HOME")) / ".cache/orvinda");
    setenv("XDG_CACHE_HOME", (t.path() / "cache").c_str(), 1);

    // setDirectories replaces the directories of the whole process, so the old ones are kept for
    // putting back.
    const Directories before = directories();
    Directories d = chooseDirectories(window, t.path() / "run");
    d.documents = t.path() / "docs";
    setDirectories(d);
    EXPECT_TRUE(std::filesystem::is_directory(d.cache));
    EXPECT_EQ(pathFor("OrvindaHelp.jpg", Dir::Cache), d.cache / "OrvindaHelp.jpg");
    // Two ways to have no usable cache: no path at all, and a path that runs through a plain file.
    // In both, pathFor falls back to the temporary directory, here "run".
    for (const auto& cache : {std::filesystem::path(), t.path() / "docs" / "s.cfg" / "x"}) {
        std::ofstream(t.path() / "docs" / "s.cfg") << "{}"; // a file where the folder would go
        d.cache = cache;
        setDirectories(d);
        EXPECT_EQ(pathFor("OrvindaHelp.jpg", Dir::Cache), t.path() / "run" / "OrvindaHelp.jpg")
            << cache;
    }
    setDirectories(before);

    // The same folder that setDirectories made above, so files can be written into it straight
    // away.
    const auto cache = t.path() / "cache" / "orvinda";
    std::ofstream(cache / "old.jpg") << "x";
    std::ofstream(cache / "new.jpg") << "x";
    std::filesystem::create_directory(cache / "folder");
    // File times have their own clock, and the ages must be counted on that one. 25 hours is just
    // past the day a file is kept.
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(cache / "old.jpg", now - std::chrono::hours(25));
    // The folder is made as old as old.jpg, so being a folder is the one thing that spares it. The
    // count below is therefore 1 and not 2.
    std::filesystem::last_write_time(cache / "folder", now - std::chrono::hours(25));
    EXPECT_EQ(removeFilesOlderThan(cache, kCacheKeepSeconds), 1);
    EXPECT_FALSE(std::filesystem::exists(cache / "old.jpg"));
    EXPECT_TRUE(std::filesystem::exists(cache / "new.jpg"));
    EXPECT_TRUE(std::filesystem::exists(cache / "folder")) << "only files";
    // An empty path is what a headless run has for its cache; nothing is removed for it.
    EXPECT_EQ(removeFilesOlderThan("", kCacheKeepSeconds), 0);

    if (saved)
        setenv("XDG_CACHE_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

TEST(Directories, TemporaryDirectoryIsPrivateAndGoesAway) {
    // The path is copied out of the block because the object that owns it is gone when the last
    // check runs.
    std::filesystem::path kept;
    {
        TemporaryDirectory t;
        kept = t.path();
        ASSERT_TRUE(std::filesystem::is_directory(kept));
        const auto perms = std::filesystem::status(kept).permissions();
        EXPECT_EQ(perms & std::filesystem::perms::others_all, std::filesystem::perms::none);
        // With a file inside, the folder can go only if its contents are removed too.
        std::ofstream(kept / "file") << "x";
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

} // namespace
} // namespace orv
