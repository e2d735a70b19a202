/*
 * Runs a PropertyBag against a real settings file and checks both what the bag answers and the
 * exact text left on disk. The fixture gives each test a fresh folder, a path in it and a bag. A
 * typical test writes the file by hand, calls load, changes properties and reads the file back.
 * The load call comes first because it names the file that later setProperty calls write. Where
 * writing is impossible, the tests expect values to live on in memory and, if a StoreNotice was
 * passed, a single report of it.
 */
#include "platform/base/files.h"
#include "storage/property_bag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <sys/stat.h>

namespace orv {
namespace {

namespace fs = std::filesystem;

class PropertyBagTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random_device number keeps the folders of tests running side by side apart, since
        // the seed can be the same for all of them.
        dir = fs::temp_directory_path() /
              ("orv_bag_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        file = dir / "s.cfg";
    }
    void TearDown() override {
        bag.reset();
        std::error_code ec;
        // One test takes the write right from the folder and may skip before giving it back;
        // without that right remove_all could not delete what is inside. Errors go to ec, so a
        // failed cleanup does not throw.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the caller goes on to load it.
    void writeCfg(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::string readCfg() { return readFile(file).value_or("<missing>"); }

    fs::path dir, file;
    PropertyBag bag;
};

TEST_F(PropertyBagTest, TrueAndFalseReadAsFlagsOtherTextsAsText) {
    writeCfg("language=de\nsound=false\non=true\n");
    bag.load(file);
    EXPECT_EQ(bag.getProperty("language"), PropertyValue("de"));
    EXPECT_EQ(bag.getProperty("sound"), PropertyValue(false));
    EXPECT_EQ(bag.getProperty("on"), PropertyValue(true));
}

TEST_F(PropertyBagTest, LoadingCutsSplitsAndRewritesInTheBagsOwnForm) {
    // The value ends at the second "=", so a=b=c gives b. Lines without "=" are dropped, an empty
    // value is kept, and the last of two equal keys wins.
    writeCfg("a=b=c\nnoequals\n\nx\nempty=\nk=1\nk=2\n");
    bag.load(file);
    EXPECT_EQ(bag.getProperty("a"), PropertyValue("b"));
    EXPECT_EQ(bag.getProperty("empty"), PropertyValue(""));
    EXPECT_EQ(bag.getProperty("k"), PropertyValue("2"));
    EXPECT_FALSE(bag.has("noequals"));
    // Rewritten once on load: dropped lines vanish, duplicates collapse.
    EXPECT_EQ(readCfg(), "a=b\nempty=\nk=2\n");
}

TEST_F(PropertyBagTest, NumbersAreWrittenAsDigitsAndReadBackAsText) {
    bag.load(file);
    bag.setProperty("laststart", 0);
    bag.setProperty("laststartpromo", std::int64_t{1700000000});
    EXPECT_EQ(readCfg(), "laststart=0\nlaststartpromo=1700000000\n");
    // A second bag plays the part of a restart: the file holds no types, so the number 0 comes
    // back as the text "0".
    PropertyBag again;
    again.load(file);
    EXPECT_EQ(again.getProperty("laststart"), PropertyValue("0"));
}

TEST_F(PropertyBagTest, AbsentKeyTakesTheDefaultOrStaysAbsent) {
    bag.load(file);
    EXPECT_TRUE(bag.getProperty("missing").isNothing());
    EXPECT_FALSE(bag.has("missing"));
    EXPECT_EQ(readCfg(), ""); // still written, empty
    // Reading with a default is not a pure read: the default is stored under the missing key and
    // written to the file at once.
    EXPECT_EQ(bag.getProperty("sound", true), PropertyValue(true));
    EXPECT_EQ(readCfg(), "sound=true\n");
    // Setting nullopt removes the key together with its line.
    bag.setProperty("sound", std::nullopt);
    EXPECT_EQ(readCfg(), "");
}

// A start that changes nothing leaves the file alone: no rewrite (a new
// file put in place, with its flush) for values it already holds.
TEST_F(PropertyBagTest, WhatTheFileAlreadyHoldsIsNotWrittenAgain) {
    writeCfg("lang=de\nsound=true\n");
    // A write puts a new file in place of the old one, which changes the inode number; an
    // unchanged number shows that neither load, nor the two calls, nor the explicit save wrote
    // anything.
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    bag.load(file);
    EXPECT_EQ(bag.getProperty("sound", true), PropertyValue(true));
    bag.setProperty("lang", std::string("de"));
    bag.SaveToFile();
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a new one put in its place";

    bag.setProperty("lang", std::string("fr")); // a change is written at once
    EXPECT_EQ(readCfg(), "lang=fr\nsound=true\n");
    writeCfg("lang=fr\nsound=true\nextra=1\n"); // in the bag's form or not, a load rewrites
    bag.load(file);
    EXPECT_EQ(readCfg(), "extra=1\nlang=fr\nsound=true\n");
}

TEST_F(PropertyBagTest, ValuesThatWouldBreakTheFileAreRefused) {
    bag.load(file);
    // Written out as it is, this value would add a second line and switch the sound off on the
    // next load. The key a=b would likewise read back as key a with value b.
    bag.setProperty("language", "de\nsound=false");
    bag.setProperty("a=b", "c");
    bag.setProperty("ok", "fine");
    // It would read back cut at the "=" after a restart.
    bag.setProperty("link", "https://x.test/?a=1");
    EXPECT_EQ(bag.getProperty("link"), PropertyValue());
    EXPECT_EQ(readCfg(), "ok=fine\n");
}

TEST_F(PropertyBagTest, UnwritableFileChangesNothingOnDisk) {
    writeCfg("language=de\n");
    bag.load(file);
    // Only the folder loses its write right. That is enough, because a save has to create a new
    // file beside the old one.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    if (std::ofstream(dir / "probe").good())
        GTEST_SKIP() << "running with rights that ignore permissions";
    bag.setProperty("language", "fr");
    EXPECT_EQ(bag.getProperty("language"), PropertyValue("fr")); // kept in memory
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(readCfg(), "language=de\n");
    // The single entry is s.cfg itself, so the failed save left no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

TEST_F(PropertyBagTest, FileThatCannotBeCreatedLeavesNothingBehindAndIsToldOnce) {
    struct Counting final : StoreNotice {
        int told = 0;
        void progressNotKept() override { ++told; }
    } notice;
    std::ofstream(dir / "plainfile") << "x";
    const fs::path impossible = dir / "plainfile" / "s.cfg"; // its folder is a file
    bag.load(impossible, &notice);
    bag.setProperty("sound", false);
    bag.setProperty("language", "de");
    EXPECT_EQ(bag.getProperty("sound"), PropertyValue(false)); // kept for the run
    EXPECT_EQ(bag.getProperty("language"), PropertyValue("de"));
    EXPECT_EQ(notice.told, 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
    // The folder becomes possible: the next write saves everything kept.
    fs::remove(dir / "plainfile");
    fs::create_directory(dir / "plainfile");
    // A save writes the whole bag, so this one change also brings the two earlier values to disk,
    // sorted by key.
    bag.setProperty("coins", "3");
    EXPECT_EQ(readFile(impossible), "coins=3\nlanguage=de\nsound=false\n");
    EXPECT_EQ(notice.told, 1);
}

TEST_F(PropertyBagTest, AFileFarPastItsCapIsTakenAsNoneAndReplacedByTheBag) {
    // 200 MB of settings once slowed every start by many seconds.
    {
        std::ofstream out(file, std::ios::binary);
        const std::string line = "language=de\n";
        // The loop runs once more after the last multiple of 12 bytes within the cap, so the file
        // ends just past it. The enclosing block closes the stream before the size is read.
        for (std::uintmax_t n = 0; n * line.size() <= kSettingsFileCap; ++n)
            out << line;
    }
    const auto size = fs::file_size(file);
    ASSERT_GT(size, kSettingsFileCap);
    bag.load(file);
    EXPECT_FALSE(bag.has("language"));
    EXPECT_EQ(fs::file_size(file), size) << "nothing written on load";
    bag.setProperty("sound", false);
    EXPECT_EQ(readCfg(), "sound=false\n");
}

TEST_F(PropertyBagTest, AFifoInTheFilesPlaceNeitherStallsTheStartNorIsReplaced) {
    struct Counting final : StoreNotice {
        int told = 0;
        void progressNotKept() override { ++told; }
    } notice;
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    bag.load(file, &notice); // a blocking open would wait here for a writer for ever
    bag.setProperty("sound", false);
    bag.setProperty("language", "de");
    EXPECT_EQ(bag.getProperty("language"), PropertyValue("de")); // kept for the run
    EXPECT_EQ(notice.told, 1)
        << "nobody reads the FIFO: the settings are not kept, and that is told once";
    EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::fifo);
}

} // namespace
} // namespace orv
