#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "shell/choice_memory.h"
#include "support/temp_folder.h"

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

namespace {
// Runs `work` in a child process and gives its exit status, or -1 when it was
// still running after `limit` (a hang) and had to be killed.
int ExitStatusWithin(const std::function<int()>& work, std::chrono::seconds limit)
{
    const pid_t child = fork();
    if (child == 0) _exit(work());
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}

// Links, FIFOs and devices planted where the memory lives: reading never
// blocks and finds no memory there, writing never goes through them and never
// blocks, and the file a link points to keeps its bytes.
TEST(ChoiceMemory, PlantedLinksAndFifosAreNeitherFollowedNorWaitedOn)
{
    const std::string victimBytes = "someone else's file\n";
    const struct {
        const char* what;
        const char* planted; // the name under the memory folder
        const char* kind;    // "link" to the victim, "fifo", "device" (a link to /dev/zero)
    } cases[] = {
        {"a link at the memory", "last-choice", "link"},
        {"a link at the old partial name", "last-choice.partial", "link"},
        {"a FIFO at the memory", "last-choice", "fifo"},
        {"a FIFO at the old partial name", "last-choice.partial", "fifo"},
        {"a device at the memory", "last-choice", "device"},
    };
    for (const auto& c : cases) {
        TempFolder temp;
        const std::string folder = temp.file("vexilor");
        std::filesystem::create_directories(folder);
        const std::string victim = temp.file("victim");
        WriteFile(victim, victimBytes);
        const std::string planted = folder + "/" + c.planted;
        if (std::string(c.kind) == "link") std::filesystem::create_symlink(victim, planted);
        if (std::string(c.kind) == "fifo") {
            ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0) << c.what;
        }
        if (std::string(c.kind) == "device") std::filesystem::create_symlink("/dev/zero", planted);

        const int recall = ExitStatusWithin([&] { return RecallChoice(folder, 9); }, std::chrono::seconds(20));
        EXPECT_EQ(recall, 0) << c.what << " (-1: it hung)";
        const int remember = ExitStatusWithin(
            [&] {
                RememberChoice(folder, 4);
                return RecallChoice(folder, 9);
            },
            std::chrono::seconds(20));
        EXPECT_EQ(remember, 4) << c.what << " (-1: it hung)";
        EXPECT_EQ(ReadFile(victim), victimBytes) << c.what;
        EXPECT_EQ(ReadFile(folder + "/last-choice"), "selection 4\n") << c.what;
        // Nothing but the memory and what was planted is left behind.
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
        EXPECT_EQ(entries, std::string(c.planted) == "last-choice" ? 1 : 2) << c.what;
    }
}
