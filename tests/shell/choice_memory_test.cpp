#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"
#include "shell/choice_memory.h"

namespace {
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}
}

TEST(ChoiceMemory, FolderFollowsXdgConfigHomeThenHome)
{
    const struct {
        const char* xdg;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/x/config", "/home/u", "/x/config/vexilor"},
        {nullptr, "/home/u", "/home/u/.config/vexilor"},
        {"", "/home/u", "/home/u/.config/vexilor"},
        {"relative/config", "/home/u", "/home/u/.config/vexilor"}, // not a valid XDG path
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
        {"", "relative", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChoiceMemoryFolder(c.xdg, c.home), c.folder)
            << (c.xdg ? c.xdg : "null") << " " << (c.home ? c.home : "null");
}

TEST(ChoiceMemory, RemembersEachRowInAFolderItMakes)
{
    TempFolder temp;
    const std::string folder = temp.path() + "/config/vexilor";
    EXPECT_EQ(RecallChoice(folder, 9), 0); // nothing yet
    for (int selection = 1; selection <= 9; ++selection) {
        RememberChoice(folder, selection);
        EXPECT_EQ(RecallChoice(folder, 9), selection);
    }
    EXPECT_EQ(RecallChoice(folder, 8), 0); // a row the table no longer has
    EXPECT_FALSE(std::filesystem::exists(folder + "/last-choice.partial"));
}

TEST(ChoiceMemory, GarbledFilesAreNoMemory)
{
    TempFolder temp;
    const std::string cases[] = {
        "",
        "selection\n",
        "selection 0\n",
        "selection 10\n",
        "selection -4\n",
        "selection +4\n",
        "selection  4\n",
        "selection 4x\n",
        "selection 4\nselection 5\n",
        "Selection 4\n",
        std::string("selection 4\0garbage", 19),
        "\xff\xfe\x00\x01",
        std::string(5000, '7'),
        "selection 4" + std::string(100, '\n'),
    };
    for (const std::string& bytes : cases) {
        WriteFile(temp.file("last-choice"), bytes);
        EXPECT_EQ(RecallChoice(temp.path(), 9), 0) << bytes.substr(0, 40);
    }
    for (const char* good : {"selection 4", "selection 4\n", "selection 4\r\n"}) {
        WriteFile(temp.file("last-choice"), good);
        EXPECT_EQ(RecallChoice(temp.path(), 9), 4) << good;
    }
}

TEST(ChoiceMemory, UnreadableOrUnwritablePlacesAreIgnored)
{
    TempFolder temp;
    // The file is a folder.
    std::filesystem::create_directories(temp.file("a/last-choice"));
    EXPECT_EQ(RecallChoice(temp.file("a"), 9), 0);
    RememberChoice(temp.file("a"), 3);
    EXPECT_EQ(RecallChoice(temp.file("a"), 9), 0);
    // The folder is a file.
    WriteFile(temp.file("b"), "not a folder");
    RememberChoice(temp.file("b"), 3);
    EXPECT_EQ(RecallChoice(temp.file("b"), 9), 0);
    // No memory at all.
    RememberChoice("", 3);
    EXPECT_EQ(RecallChoice("", 9), 0);
    // Permissions (root reads and writes anything, so only checked for others).
    if (geteuid() != 0) {
        std::filesystem::create_directories(temp.file("c"));
        RememberChoice(temp.file("c"), 5);
        chmod(temp.file("c/last-choice").c_str(), 0);
        EXPECT_EQ(RecallChoice(temp.file("c"), 9), 0);
        chmod(temp.file("c").c_str(), 0500);
        RememberChoice(temp.file("c"), 6);
        chmod(temp.file("c").c_str(), 0700);
    }
}
