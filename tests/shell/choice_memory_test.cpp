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

TEST(ChoiceMemory, FolderFollowsEachPlatformsRules)
{
    constexpr SettingsRules Unix = SettingsRules::Unix;
    constexpr SettingsRules Windows = SettingsRules::Windows;
    const struct {
        SettingsRules rules;
        const char* xdg;
        const char* home;
        const char* appData;
        const char* folder;
    } cases[] = {
        {Unix, "/x/config", "/home/u", "C:\\Users\\u\\AppData\\Roaming", "/x/config/vexilor"},
        {Unix, nullptr, "/home/u", nullptr, "/home/u/.config/vexilor"},
        {Unix, "", "/home/u", nullptr, "/home/u/.config/vexilor"},
        {Unix, "relative/config", "/home/u", nullptr, "/home/u/.config/vexilor"}, // not a valid XDG path
        {Unix, nullptr, nullptr, "C:\\Users\\u\\AppData\\Roaming", ""},           // APPDATA is not Unix's
        {Unix, nullptr, "", nullptr, ""},
        {Unix, "", "relative", nullptr, ""},
        {Windows, "/x/config", "/home/u", "C:\\Users\\u\\AppData\\Roaming", "C:\\Users\\u\\AppData\\Roaming\\vexilor"},
        {Windows, nullptr, nullptr, "C:\\Users\\u\\AppData\\Roaming\\", "C:\\Users\\u\\AppData\\Roaming\\vexilor"},
        {Windows, nullptr, nullptr, "d:/roaming", "d:/roaming\\vexilor"},
        {Windows, nullptr, nullptr, "\\\\server\\profiles\\u", "\\\\server\\profiles\\u\\vexilor"},
        {Windows, "/x/config", "/home/u", nullptr, ""}, // XDG and HOME are not Windows'
        {Windows, nullptr, nullptr, "", ""},
        {Windows, nullptr, nullptr, "C:", ""},         // the current folder of drive C
        {Windows, nullptr, nullptr, "C:relative", ""}, // likewise
        {Windows, nullptr, nullptr, "\\Users\\u", ""}, // the current drive's root
        {Windows, nullptr, nullptr, "Roaming", ""},    // the current folder
        {Windows, nullptr, nullptr, "\\\\\\x", ""},    // no server name
    };
    for (const auto& c : cases) {
        SettingsEnvironment environment;
        environment.xdgConfigHome = c.xdg;
        environment.home = c.home;
        environment.appData = c.appData;
        EXPECT_EQ(ChoiceMemoryFolder(c.rules, environment), c.folder)
            << (c.rules == Windows ? "Windows " : "Unix ") << (c.xdg ? c.xdg : "null") << " "
            << (c.home ? c.home : "null") << " " << (c.appData ? c.appData : "null");
    }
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
