#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <cctype>
#include <sstream>

#include "app/flags.h"

namespace {
Flags Parse(std::vector<std::string> args)
{
    Flags flags;
    std::string error;
    EXPECT_TRUE(ParseFlags(args, &flags, &error)) << error;
    return flags;
}
}

TEST(Flags, NoneMeansTheChooser)
{
    const Flags flags = Parse({});
    EXPECT_EQ(flags.action, RunAction::Live);
    EXPECT_EQ(flags.mode, 0);
    EXPECT_FALSE(flags.startGiven);
}

TEST(Flags, LiveOptions)
{
    EXPECT_EQ(Parse({"--mode", "3"}).mode, 3);
    EXPECT_EQ(Parse({"--mode=1"}).mode, 1);
    EXPECT_EQ(Parse({"--windowed"}).mode, 8);
    EXPECT_EQ(Parse({"--windowed", "--mode", "8"}).mode, 8);
    const Flags flags = Parse({"--data", "/some/where", "--start", "194", "--mode", "2"});
    EXPECT_EQ(flags.dataFolder, "/some/where");
    EXPECT_TRUE(flags.startGiven);
    EXPECT_DOUBLE_EQ(flags.start, 194.0);
}

TEST(Flags, OfflineActions)
{
    Flags flags = Parse({"--render-frame", "10.5", "--size", "320x200", "--out", "f.png"});
    EXPECT_EQ(flags.action, RunAction::RenderFrame);
    EXPECT_DOUBLE_EQ(flags.renderTime, 10.5);
    EXPECT_EQ(flags.size.width, 320);
    EXPECT_EQ(flags.size.height, 200);
    EXPECT_EQ(flags.output, "f.png");
    EXPECT_EQ(Parse({"--render-frame", "0", "--out", "f.png"}).size.width, 640);

    flags = Parse({"--bench-frames"});
    ASSERT_EQ(flags.benchSizes.size(), 3u);
    EXPECT_EQ(flags.benchSizes[2].width, 1920);
    EXPECT_EQ(flags.benchSizes[2].height, 1080);
    flags = Parse({"--bench-frames", "--size", "100x50"});
    ASSERT_EQ(flags.benchSizes.size(), 1u);
    EXPECT_EQ(flags.benchSizes[0].height, 50);

    flags = Parse({"--capture", "out/", "--size", "320x240", "--fps", "25", "--start", "10", "--end", "20"});
    EXPECT_EQ(flags.action, RunAction::Capture);
    EXPECT_EQ(flags.capture.output, "out/");
    EXPECT_EQ(flags.capture.width, 320);
    EXPECT_EQ(flags.capture.fps, 25);
    EXPECT_DOUBLE_EQ(flags.capture.start, 10.0);
    EXPECT_DOUBLE_EQ(flags.capture.end, 20.0);
    EXPECT_DOUBLE_EQ(Parse({"--capture", "v.mp4"}).capture.end, 195.5);

    flags = Parse({"--contact-sheet", "s.png", "--every", "2.5", "--size", "160x120"});
    EXPECT_EQ(flags.action, RunAction::ContactSheet);
    EXPECT_DOUBLE_EQ(flags.sheet.every, 2.5);
    EXPECT_EQ(flags.sheet.width, 160);

    EXPECT_EQ(Parse({"--dump-textures", "dir"}).output, "dir");
    EXPECT_EQ(Parse({"--help"}).action, RunAction::Help);
    EXPECT_EQ(Parse({"--version"}).action, RunAction::Version);
}

TEST(Flags, BadFlagsAndValuesAreRefusedWithOneLine)
{
    const std::vector<std::vector<std::string>> bad = {
        {"--mode", "0"}, {"--mode", "9"}, {"--mode", "2x"}, {"--mode"}, {"--mode", "-1"},
        {"--mode", "3", "--windowed"}, {"--windowed=1"}, {"--start", "-1"}, {"--start", "nan"},
        {"--start", "inf"}, {"--start", ""}, {"--render-frame", "10"}, {"--render-frame", "x", "--out", "f.png"},
        {"--render-frame", "1", "--out", "f.png", "--size", "0x480"},
        {"--render-frame", "1", "--out", "f.png", "--size", "640"},
        {"--render-frame", "1", "--out", "f.png", "--size", "99999x480"},
        {"--render-frame", "1", "--out", "f.png", "--mode", "2"},
        {"--render-frame", "1", "--out", "f.png", "--start", "3"},
        {"--size", "640x480"}, {"--out", "f.png"}, {"--fps", "10"}, {"--every", "3"},
        {"--capture", "v.mp4", "--fps", "0"}, {"--capture", "v.mp4", "--start", "30", "--end", "20"},
        {"--contact-sheet", "s.png", "--every", "0"}, {"--help", "--version"},
        {"--bench-frames", "--render-frame", "1", "--out", "f.png"}, {"--mode", "2", "--mode", "2"},
        {"--nonsense"}, {"-h"}, {"file.png"}, {"--data", ""},
    };
    for (const auto& args : bad) {
        Flags flags;
        std::string error;
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_FALSE(ParseFlags(args, &flags, &error)) << joined;
        EXPECT_FALSE(error.empty()) << joined;
        EXPECT_EQ(error.find('\n'), std::string::npos) << joined;
    }
}

TEST(Flags, HelpListsEveryFlag)
{
    const std::string help = HelpText();
    for (const char* flag : {"--mode", "--windowed", "--data", "--start", "--render-frame", "--size", "--out",
                             "--dump-textures", "--bench-frames", "--capture", "--fps", "--end", "--contact-sheet",
                             "--every", "--help", "--version"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

namespace {
// Every "--word" in text, in order (a flag's name: lower-case letters and inner dashes).
std::vector<std::string> FlagsNamedIn(const std::string& text)
{
    std::vector<std::string> found;
    for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '-')) continue;
        size_t end = at + 2;
        while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
        while (end > at + 2 && text[end - 1] == '-') --end;
        if (end > at + 2) found.push_back(text.substr(at, end - at));
    }
    return found;
}

bool Names(const std::string& text, const std::string& flag)
{
    const std::vector<std::string> named = FlagsNamedIn(text);
    return std::find(named.begin(), named.end(), flag) != named.end();
}
}

// --help and README come from different places; both must name every flag,
// and README must not name a flag the program refuses.
TEST(Flags, HelpAndReadmeNameEveryFlagThatParses)
{
    std::ifstream readmeFile(std::string(VEXILOR_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(readmeFile) << "README.md not found";
    std::stringstream readmeText;
    readmeText << readmeFile.rdbuf();
    const std::string readme = readmeText.str();
    const std::string help = HelpText();
    const std::vector<std::string> names = FlagNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        EXPECT_TRUE(Names(help, name)) << name << " is missing from --help";
        EXPECT_TRUE(Names(readme, name)) << name << " is missing from README.md";
    }
    for (const std::string& named : FlagsNamedIn(readme))
        EXPECT_NE(std::find(names.begin(), names.end(), named), names.end())
            << "README.md names " << named << ", which the program does not know";
}
