#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "platform/data_file.h"
#include "support/temp_folder.h"

namespace {
// Runs `body` as an unprivileged user where the test runs as root (root reads
// any file, so "Permission denied" could not be seen otherwise).
template <typename Body>
void AsUnprivilegedUser(Body body)
{
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(seteuid(65534), 0);
    }
    body();
    if (root) {
        ASSERT_EQ(seteuid(0), 0);
    }
}
}

// Every kind of path a data folder can hold: only a regular file opens, and
// nothing waits (a FIFO with no writer would block a plain open forever).
TEST(DataFile, OpensOnlyRegularFilesWithoutWaitingAndSaysWhy)
{
    TempFolder folder;
    chmod(folder.path().c_str(), 0755);
    std::ofstream(folder.file("song.mp3")) << "0123456789";
    std::ofstream(folder.file("locked.mp3")) << "0123456789";
    chmod(folder.file("locked.mp3").c_str(), 0);
    ASSERT_EQ(mkfifo(folder.file("fifo.mp3").c_str(), 0644), 0);
    ASSERT_EQ(mkdir(folder.file("folder.mp3").c_str(), 0755), 0);
    ASSERT_EQ(symlink(folder.file("loop.mp3").c_str(), folder.file("loop.mp3").c_str()), 0);

    const struct {
        const char* name;
        bool opens;
        const char* reason;
        bool unprivileged;
    } cases[] = {
        {"song.mp3", true, "", false},
        {"missing.mp3", false, "No such file or directory", false},
        {"locked.mp3", false, "Permission denied", true},
        {"fifo.mp3", false, "is a FIFO, not a regular file", false},
        {"folder.mp3", false, "is a folder, not a regular file", false},
        {"loop.mp3", false, "Too many levels of symbolic links", false},
        {"/dev/zero", false, "is a device, not a regular file", false},
    };
    for (const auto& c : cases) {
        const std::string path = c.name[0] == '/' ? c.name : folder.file(c.name);
        DataFile file;
        bool opened = false;
        const auto began = std::chrono::steady_clock::now();
        if (c.unprivileged)
            AsUnprivilegedUser([&] { opened = file.open(path); });
        else
            opened = file.open(path);
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10)) << c.name;
        EXPECT_EQ(opened, c.opens) << c.name;
        EXPECT_EQ(file.reason(), c.reason) << c.name;
        EXPECT_EQ(file.describe(), c.opens ? path : path + ": " + c.reason) << c.name;
    }

    DataFile file;
    ASSERT_TRUE(file.open(folder.file("song.mp3")));
    EXPECT_EQ(file.size(), 10u);
    char bytes[4] = {};
    EXPECT_TRUE(file.readAt(6, bytes, 4));
    EXPECT_EQ(std::string(bytes, 4), "6789");
    EXPECT_FALSE(file.readAt(8, bytes, 4)) << "a read past the end is short";
    EXPECT_FALSE(file.readAt(~uint64_t(0) - 1, bytes, 4));
}
