// What the game's file reader and writers do with files that are not plain
// files: a FIFO, a directory, a socket, a device, a file past its cap.
#include "platform/base/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace orv {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orv-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        saved = directories();
        setDirectories({root / "res", root / "docs", root / "tmp"});
    }
    void TearDown() override {
        setDirectories(saved);
        fs::remove_all(root);
    }
    // A FIFO, a listening socket's file and a directory, made here.
    fs::path fifo(const std::string& name) const {
        const fs::path p = root / name;
        EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
        return p;
    }
    fs::path socketFile(const std::string& name) {
        const fs::path p = root / name;
        sock_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", p.c_str());
        EXPECT_EQ(::bind(sock_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        return p;
    }
    fs::path directory(const std::string& name) const {
        fs::create_directories(root / name);
        return root / name;
    }
    static fs::file_type typeOf(const fs::path& p) {
        std::error_code ec;
        return fs::symlink_status(p, ec).type();
    }
    // Names the game's writers leave when they stop half way.
    static bool hasTemporaries(const fs::path& dir) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            const std::string name = e.path().filename().string();
            if (name.find(".tmp-") != std::string::npos || name.find(".part-") != std::string::npos)
                return true;
        }
        return false;
    }
    ~FilesTest() override {
        if (sock_ >= 0) ::close(sock_);
    }

    fs::path root;
    Directories saved;
    int sock_ = -1;
};

TEST_F(FilesTest, OnlyRegularFilesWithinTheirCapAreRead) {
    std::ofstream(root / "ten") << "0123456789";
    fs::create_symlink(root / "ten", root / "link-to-ten");
    fs::create_symlink(fifo("pipe"), root / "link-to-pipe");
    directory("dir");
    // A FIFO opened as a file waits for a writer for ever.
    for (const char* name : {"pipe", "link-to-pipe", "dir", "absent"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(readFile(root / name, 1u << 20));
        EXPECT_FALSE(ReadableFile::open(root / name, 1u << 20));
    }
    EXPECT_EQ(readFile(root / "ten", 10), "0123456789");
    EXPECT_EQ(readFile(root / "link-to-ten", 10), "0123456789");
    EXPECT_FALSE(readFile(root / "ten", 9)) << "one byte past the cap";

    // Parts of a file, as the picture probes read them.
    const auto ten = ReadableFile::open(root / "ten", 10);
    ASSERT_TRUE(ten);
    EXPECT_EQ(ten->size(), 10u);
    EXPECT_EQ(ten->read(0, 4), "0123");
    EXPECT_EQ(ten->read(8, 4), "89");
    EXPECT_EQ(ten->read(20, 4), "");
}

TEST_F(FilesTest, AKernelFileThatSaysItIsEmptyIsStillReadOnlyUpToTheCap) {
    // /proc files report a size of 0 and give more when read.
    const auto status = readFile("/proc/self/status", 1u << 20);
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("Pid:"), std::string::npos);
    EXPECT_FALSE(readFile("/proc/self/status", 16));
}

// Both ways the game writes: a whole text (settings, dumps), and a finished
// temporary file moved over the target (downloads, shots).
struct Writer {
    const char* name;
    std::function<bool(const fs::path&, const std::string&)> write;
};
const Writer kWriters[] = {
    {"writeFileAtomic",
     [](const fs::path& p, const std::string& data) { return writeFileAtomic(p, data); }},
    {"replaceFileAtomic",
     [](const fs::path& p, const std::string& data) {
         const TempFile t = createTempSibling(p, ".part");
         if (t.fd < 0) return false;
         const bool wrote =
             ::write(t.fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
         ::close(t.fd);
         if (wrote && replaceFileAtomic(t.path, p)) return true;
         ::unlink(t.path.c_str());
         return false;
     }},
};

TEST_F(FilesTest, RegularFilesAndNewPathsAreReplacedWhole) {
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        const fs::path fresh = root / (std::string(w.name) + ".new");
        EXPECT_TRUE(w.write(fresh, "one"));
        EXPECT_TRUE(w.write(fresh, "two"));
        EXPECT_EQ(readFile(fresh), "two");
        // A link to a regular file: the link is replaced, what it led to kept.
        const fs::path kept = root / (std::string(w.name) + ".kept"),
                       link = root / (std::string(w.name) + ".link");
        std::ofstream(kept) << "kept";
        fs::create_symlink(kept, link);
        EXPECT_TRUE(w.write(link, "new"));
        EXPECT_EQ(typeOf(link), fs::file_type::regular);
        EXPECT_EQ(readFile(kept), "kept");
    }
    EXPECT_FALSE(hasTemporaries(root));
}

TEST_F(FilesTest, AFifoIsWrittenIntoAndStaysAFifo) {
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        const fs::path pipe = fifo(std::string(w.name) + ".fifo");
        // Nobody reads: the write fails at once rather than waiting.
        EXPECT_FALSE(w.write(pipe, "lost"));
        EXPECT_EQ(typeOf(pipe), fs::file_type::fifo);

        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        EXPECT_TRUE(w.write(pipe, "through the pipe"));
        char buf[64] = {};
        const ssize_t n = ::read(reader, buf, sizeof buf);
        ::close(reader);
        EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "through the pipe");
        EXPECT_EQ(typeOf(pipe), fs::file_type::fifo);
    }
    EXPECT_FALSE(hasTemporaries(root));
    EXPECT_FALSE(hasTemporaries(root / "tmp"));
}

TEST_F(FilesTest, CharacterDevicesAreWrittenIntoAndAFullOneFails) {
    // Device nodes of the test's own (the null and the full device), so a
    // writer that renamed over its target could only ever spoil these.
    const fs::path null = root / "null", full = root / "full";
    if (::mknod(null.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0 ||
        ::mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        GTEST_SKIP() << "cannot make device nodes here";
    if (const int fd = ::open(null.c_str(), O_WRONLY | O_CLOEXEC); fd >= 0)
        ::close(fd);
    else
        GTEST_SKIP() << "device nodes cannot be opened here";
    EXPECT_FALSE(readFile(null)) << "a device is never read as a file";
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(writeTargetOf(null), WriteTarget::Into);
        EXPECT_TRUE(w.write(null, "nothing"));
        EXPECT_FALSE(w.write(full, "too much"));
    }
    for (const fs::path& dev : {null, full})
        EXPECT_EQ(typeOf(dev), fs::file_type::character) << dev;
    EXPECT_FALSE(hasTemporaries(root));
    EXPECT_FALSE(hasTemporaries(root / "tmp"));
}

TEST_F(FilesTest, DirectoriesAndSocketsAreNeitherWrittenNorReplaced) {
    const fs::path dir = directory("a-dir"), sock = socketFile("a-socket");
    std::ofstream(dir / "inside") << "x";
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        EXPECT_FALSE(w.write(dir, "data"));
        EXPECT_FALSE(w.write(sock, "data"));
        EXPECT_EQ(writeTargetOf(sock), WriteTarget::Refused);
    }
    EXPECT_EQ(typeOf(dir), fs::file_type::directory);
    EXPECT_EQ(readFile(dir / "inside"), "x");
    EXPECT_EQ(typeOf(sock), fs::file_type::socket);
    EXPECT_FALSE(hasTemporaries(root));
}

} // namespace
} // namespace orv
