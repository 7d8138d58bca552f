/*
 * Checks the command-line parser and the texts made from the same flag table. ParseFlags fills a
 * Flags and either accepts or returns a one-line error; accepted lines are compared field by field
 * against a default Flags changed by a per-case lambda. Refused lines must give an error holding a
 * given fragment. HelpText, the README and ManualPage are then checked against FlagNames, using a
 * small scanner that pulls whole flag names out of free text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/flags.h"

namespace {
// The flags are returned even when parsing fails. The EXPECT records the error message as a test
// failure, but the caller still goes on with the result.
Flags Parse(std::vector<std::string> args)
{
    Flags flags;
    std::string error;
    EXPECT_TRUE(ParseFlags(args, &flags, &error)) << error;
    return flags;
}
}

// Mode 0 means no mode was chosen; the test name ties this to the chooser appearing rather than a
// fixed mode.
TEST(Flags, NoneMeansTheChooser)
{
    const Flags flags = Parse({});
    EXPECT_EQ(flags.action, RunAction::Live);
    EXPECT_EQ(flags.mode, 0);
    EXPECT_FALSE(flags.startGiven);
}

// What each accepted command line sets; the fields not named keep their defaults.
TEST(Flags, AcceptedCommandLinesSetTheirFields)
{
    // Each case states only its changes from a default-built Flags, so anything it does not
    // mention must still hold its default after parsing.
    const struct {
        std::vector<std::string> args;
        std::function<void(Flags&)> expect; // the fields this command line changes from the defaults
    } cases[] = {
        {{"--mode", "3"}, [](Flags& f) { f.mode = 3; }},
        {{"--mode=1"}, [](Flags& f) { f.mode = 1; }},
        {{"--mode", "9"}, [](Flags& f) { f.mode = 9; }},
        {{"--loop"}, [](Flags& f) { f.loop = true; }},
        {{"--vsync", "--mode", "9"}, [](Flags& f) { f.vsync = true, f.mode = 9; }},
        {{"--windowed"}, [](Flags& f) { f.mode = 8; }},
        {{"--windowed", "--mode", "8"}, [](Flags& f) { f.mode = 8; }},
        {{"--data", "/some/where", "--start", "194", "--mode", "2"},
         [](Flags& f) { f.dataFolder = "/some/where", f.startGiven = true, f.start = 194.0, f.mode = 2; }},
        {{"--render-frame", "10.5", "--size", "320x200", "--out", "f.png"},
         [](Flags& f) {
             // --size sets both size and sizeGiven; the output file goes into output, not into the
             // capture or sheet fields.
             f.action = RunAction::RenderFrame, f.renderTime = 10.5, f.size = {320, 200}, f.sizeGiven = true;
             f.output = "f.png";
         }},
        {{"--render-frame", "0", "--out", "f.png"},
         [](Flags& f) { f.action = RunAction::RenderFrame, f.renderTime = 0.0, f.output = "f.png"; }},
        {{"--bench-frames"},
         [](Flags& f) {
             // With no --size, --bench-frames measures three sizes, 640x480, 1024x768 and
             // 1920x1080. With a --size, as in the next case, it measures only that one.
             f.action = RunAction::BenchFrames, f.benchSizes = {{640, 480}, {1024, 768}, {1920, 1080}};
         }},
        {{"--bench-frames", "--size", "100x50"},
         [](Flags& f) {
             f.action = RunAction::BenchFrames, f.size = {100, 50}, f.sizeGiven = true, f.benchSizes = {{100, 50}};
         }},
        {{"--bench-show"},
         [](Flags& f) {
             f.action = RunAction::BenchShow, f.benchSizes = {{640, 480}, {1024, 768}, {1920, 1080}};
             // --bench-show copies its size list into benchShow.sizes as well as benchSizes.
             f.benchShow.sizes = f.benchSizes;
         }},
        {{"--bench-show", "--size", "320x240", "--every", "0.5", "--window", "800x600"},
         [](Flags& f) {
             f.action = RunAction::BenchShow, f.size = {320, 240}, f.sizeGiven = true, f.benchSizes = {{320, 240}};
             f.benchShow.sizes = f.benchSizes, f.benchShow.every = 0.5, f.benchShow.window = {800, 600};
             // --every with --bench-show also lands in sheet.every, so both fields carry 0.5.
             f.sheet.every = 0.5;
         }},
        {{"--bench-seek"}, [](Flags& f) { f.action = RunAction::BenchSeek; }},
        {{"--bench-seek", "--size", "320x240"},
         [](Flags& f) {
             // The --size is mirrored into benchSeek.size.
             f.action = RunAction::BenchSeek, f.size = {320, 240}, f.sizeGiven = true, f.benchSeek.size = {320, 240};
         }},
        {{"--capture", "out/", "--size", "320x240", "--fps", "25", "--start", "10", "--end", "20"},
         [](Flags& f) {
             // --start sets start and startGiven and is also copied into capture.start, next to
             // capture.end from --end. The size is split into capture.width and capture.height.
             f.action = RunAction::Capture, f.size = {320, 240}, f.sizeGiven = true, f.start = 10.0;
             f.startGiven = true;
             f.capture.output = "out/", f.capture.width = 320, f.capture.height = 240, f.capture.fps = 25;
             f.capture.start = 10.0, f.capture.end = 20.0;
         }},
        {{"--capture", "v.mp4"}, [](Flags& f) { f.action = RunAction::Capture, f.capture.output = "v.mp4"; }},
        {{"--bench-live"}, [](Flags& f) { f.action = RunAction::BenchLive; }},
        {{"--bench-live", "--mode", "9", "--start", "100", "--end", "135", "--vsync"},
         [](Flags& f) {
             f.action = RunAction::BenchLive, f.mode = 9, f.start = 100.0, f.startGiven = true;
             // --bench-live keeps its --end in capture.end, and it takes --mode and --vsync like
             // playing the show.
             f.capture.end = 135.0, f.vsync = true;
         }},
        {{"--contact-sheet", "s.png", "--every", "2.5", "--size", "160x120"},
         [](Flags& f) {
             f.action = RunAction::ContactSheet, f.sheet.output = "s.png", f.sheet.every = 2.5;
             // The contact sheet takes its cell size from --size, split into sheet.width and
             // sheet.height.
             f.size = {160, 120}, f.sizeGiven = true, f.sheet.width = 160, f.sheet.height = 120;
         }},
        {{"--dump-textures", "dir"}, [](Flags& f) { f.action = RunAction::DumpTextures, f.output = "dir"; }},
        {{"--help"}, [](Flags& f) { f.action = RunAction::Help; }},
        {{"--version"}, [](Flags& f) { f.action = RunAction::Version; }},
    };
    // Each joined command line is traced so a failing field names its case.
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const Flags parsed = Parse(c.args);
        Flags expected;
        c.expect(expected);
        EXPECT_EQ(parsed.action, expected.action);
        EXPECT_EQ(parsed.mode, expected.mode);
        EXPECT_EQ(parsed.loop, expected.loop);
        EXPECT_EQ(parsed.vsync, expected.vsync);
        EXPECT_EQ(parsed.dataFolder, expected.dataFolder);
        EXPECT_EQ(parsed.startGiven, expected.startGiven);
        EXPECT_DOUBLE_EQ(parsed.start, expected.start);
        EXPECT_DOUBLE_EQ(parsed.renderTime, expected.renderTime);
        EXPECT_EQ(parsed.sizeGiven, expected.sizeGiven);
        EXPECT_EQ(parsed.size.width, expected.size.width);
        EXPECT_EQ(parsed.size.height, expected.size.height);
        EXPECT_EQ(parsed.output, expected.output);
        // ASSERT ends the whole test on a length mismatch, so the indexed loop below never reads
        // past either vector.
        ASSERT_EQ(parsed.benchSizes.size(), expected.benchSizes.size());
        for (size_t i = 0; i < parsed.benchSizes.size(); ++i) {
            EXPECT_EQ(parsed.benchSizes[i].width, expected.benchSizes[i].width) << i;
            EXPECT_EQ(parsed.benchSizes[i].height, expected.benchSizes[i].height) << i;
        }
        ASSERT_EQ(parsed.benchShow.sizes.size(), expected.benchShow.sizes.size());
        for (size_t i = 0; i < parsed.benchShow.sizes.size(); ++i) {
            EXPECT_EQ(parsed.benchShow.sizes[i].width, expected.benchShow.sizes[i].width) << i;
            EXPECT_EQ(parsed.benchShow.sizes[i].height, expected.benchShow.sizes[i].height) << i;
        }
        EXPECT_DOUBLE_EQ(parsed.benchShow.every, expected.benchShow.every);
        EXPECT_EQ(parsed.benchShow.window.width, expected.benchShow.window.width);
        EXPECT_EQ(parsed.benchShow.window.height, expected.benchShow.window.height);
        EXPECT_EQ(parsed.benchSeek.size.width, expected.benchSeek.size.width);
        EXPECT_EQ(parsed.benchSeek.size.height, expected.benchSeek.size.height);
        EXPECT_EQ(parsed.capture.output, expected.capture.output);
        EXPECT_EQ(parsed.capture.width, expected.capture.width);
        EXPECT_EQ(parsed.capture.height, expected.capture.height);
        EXPECT_EQ(parsed.capture.fps, expected.capture.fps);
        EXPECT_DOUBLE_EQ(parsed.capture.start, expected.capture.start);
        EXPECT_DOUBLE_EQ(parsed.capture.end, expected.capture.end);
        EXPECT_EQ(parsed.sheet.output, expected.sheet.output);
        EXPECT_DOUBLE_EQ(parsed.sheet.every, expected.sheet.every);
        EXPECT_EQ(parsed.sheet.width, expected.sheet.width);
        EXPECT_EQ(parsed.sheet.height, expected.sheet.height);
    }
}

// The defaults the table above builds on, stated once.
TEST(Flags, DefaultsOfTheOfflineActions)
{
    // 640x480 is the size used when --size is absent. The capture end of 195.5 is why
    // "--bench-live --start 196" is refused below for an end not after the start.
    const Flags defaults;
    EXPECT_EQ(defaults.size.width, 640);
    EXPECT_EQ(defaults.size.height, 480);
    EXPECT_DOUBLE_EQ(defaults.capture.end, 195.5);
}

// Each refused command line gives one line that says what is wrong with it.
TEST(Flags, BadFlagsAndValuesAreRefusedWithOneLine)
{
    const std::string RenderTo = "--render-frame 1 --out f.png ";
    // A contradiction names the later flag as contradicting the earlier one, so "--mode 3
    // --windowed" and "--windowed --mode 3" give different messages. Flags tied to an action are
    // refused without it, even when their value is well formed.
    const struct {
        std::vector<std::string> args;
        const char* message; // a fragment the message must hold
    } cases[] = {
        {{"--mode", "0"}, "--mode: expected a number from 1 to 9, got \"0\""},
        {{"--mode", "10"}, "--mode: expected a number from 1 to 9, got \"10\""},
        {{"--mode", "2x"}, "--mode: expected a number from 1 to 9, got \"2x\""},
        {{"--mode", "-1"}, "--mode: expected a number from 1 to 9, got \"-1\""},
        {{"--mode"}, "--mode needs a value"},
        {{"--mode", "3", "--windowed"}, "--windowed contradicts --mode 3"},
        {{"--windowed", "--mode", "3"}, "--mode 3 contradicts --windowed"},
        {{"--windowed=1"}, "--windowed takes no value"},
        {{"--start", "-1"}, "--start: expected seconds (0 or more), got \"-1\""},
        {{"--start", "nan"}, "--start: expected seconds (0 or more), got \"nan\""},
        {{"--start", "inf"}, "--start: expected seconds (0 or more), got \"inf\""},
        {{"--start", ""}, "--start: expected seconds (0 or more), got \"\""},
        {{"--render-frame", "10"}, "--render-frame needs --out FILE.png"},
        {{"--render-frame", "x", "--out", "f.png"}, "--render-frame: expected"},
        {{"--render-frame", "1", "--out", "f.png", "--size", "0x480"}, "--size: expected"},
        {{"--render-frame", "1", "--out", "f.png", "--size", "640"}, "--size: expected"},
        {{"--render-frame", "1", "--out", "f.png", "--size", "99999x480"}, "got \"99999x480\""},
        {{"--render-frame", "1", "--out", "f.png", "--mode", "2"}, "--mode only goes with playing the show"},
        {{"--render-frame", "1", "--out", "f.png", "--start", "3"}, "--start only goes with playing or --capture"},
        {{"--size", "640x480"}, "--size only goes with"},
        {{"--out", "f.png"}, "--out only goes with"},
        {{"--fps", "10"}, "--fps only goes with"},
        {{"--every", "3"}, "--every only goes with"},
        {{"--capture", "v.mp4", "--fps", "0"}, "--fps: expected"},
        {{"--capture", "v.mp4", "--start", "30", "--end", "20"}, "--end must be after --start"},
        {{"--contact-sheet", "s.png", "--every", "0"}, "--every: expected"},
        {{"--bench-show", "--every", "-1"}, "--every: expected"},
        {{"--window", "800x600"}, "--window only goes with --bench-show"},
        {{"--bench-show", "--window", "800"}, "--window: expected"},
        {{"--bench-show", "--bench-frames"}, "--bench-frames cannot be combined with"},
        {{"--bench-seek", "--every", "1"}, "--every only goes with"},
        {{"--help", "--version"}, "--version cannot be combined with another of"},
        {{"--bench-frames", "--render-frame", "1", "--out", "f.png"}, "--render-frame cannot be combined with"},
        {{"--mode", "2", "--mode", "2"}, "--mode is given twice"},
        {{"--nonsense"}, "unknown option --nonsense"},
        {{"-h"}, "unexpected argument \"-h\""},
        {{"file.png"}, "unexpected argument \"file.png\""},
        {{"--data", ""}, "--data: expected"},
        // A name whose extension does not match what is written.
        {{"--render-frame", "1", "--out", "notes.txt"},
         "--out: expected a file name ending in .png, got \"notes.txt\""},
        {{"--render-frame", "1", "--out", "f.png.txt"}, "--out: expected a file name ending in .png"},
        {{"--render-frame", "1", "--out", ".png"}, "--out: expected a file name ending in .png"},
        {{"--contact-sheet", "sheet.jpg"}, "--contact-sheet: expected a file name ending in .png"},
        {{"--capture", "notes.txt"}, "--capture: expected FILE.mp4 or DIR/, got \"notes.txt\""},
        {{"--capture", "show.mkv"}, "--capture: expected FILE.mp4 or DIR/"},
        {{"--capture", ""}, "--capture: expected FILE.mp4 or DIR/"},
        {{"--loop=1"}, "--loop takes no value"},
        {{"--loop", "--loop"}, "--loop is given twice"},
        {{"--render-frame", "1", "--out", "f.png", "--loop"}, "--loop only goes with playing the show"},
        {{"--capture", "v.mp4", "--vsync"}, "--vsync only goes with playing the show"},
        {{"--bench-live", "--start", "135", "--end", "100"}, "--end must be after --start"},
        {{"--bench-live", "--start", "196"}, "--end must be after --start"},
        {{"--bench-live", "--loop"}, "--loop only goes with playing the show"},
        {{"--bench-live", "--size", "800x600"}, "--size only goes with"},
        {{"--bench-live", "--bench-show"}, "--bench-show cannot be combined with"},
        {{"--render-frame", "1", "--out", "f.png", "--end", "3"}, "--end only goes with --capture or --bench-live"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        Flags flags;
        std::string error;
        EXPECT_FALSE(ParseFlags(c.args, &flags, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << "the message: " << error;
        // Each error must fit on one line, with no newline anywhere in it.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// This is plain substring search, so "--window" would also be found inside "--windowed". The test
// after this one matches whole names.
TEST(Flags, HelpListsEveryFlag)
{
    const std::string help = HelpText();
    for (const char* flag :
         {"--mode", "--windowed",      "--data",          "--start",      "--render-frame", "--size",
          "--out",  "--dump-textures", "--bench-frames",  "--bench-show", "--window",       "--capture",
          "--fps",  "--end",           "--contact-sheet", "--every",      "--help",         "--version",
          "--loop", "--vsync",         "--bench-live",    "--bench-seek"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

namespace {
// Every "--word" in text, in order (a flag's name: lower-case letters and inner dashes).
std::vector<std::string> FlagsNamedIn(const std::string& text)
{
    // The scan moves on by 2 after each "--", so a run like "----" is looked at in pairs.
    std::vector<std::string> found;
    for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        // A "--" right after a letter, digit or dash is not the start of a flag, so "a--b" and the
        // inner dashes of "---x" are skipped.
        if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '-')) continue;
        size_t end = at + 2;
        while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
        while (end > at + 2 && text[end - 1] == '-') --end;
        if (end > at + 2) found.push_back(text.substr(at, end - at));
    }
    return found;
}

// This is a whole-name match: "--window" is not found in text that only has "--windowed".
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
    // Lines that run another program (cmake --install ..., the web page's
    // server) name its flags, not ours.
    const char* const otherPrograms[] = {"cmake --", "cpack -", "python3 -m"};
    std::string readme, line;
    // Lines that mention another program are dropped before scanning, so that program's flags are
    // neither required nor refused.
    while (std::getline(readmeFile, line)) {
        bool other = false;
        for (const char* program : otherPrograms) other = other || line.find(program) != std::string::npos;
        if (!other) readme += line + "\n";
    }
    const std::string help = HelpText();
    const std::vector<std::string> names = FlagNames();
    // With an empty list, both loops below would pass without checking anything.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        EXPECT_TRUE(Names(help, name)) << name << " is missing from --help";
        EXPECT_TRUE(Names(readme, name)) << name << " is missing from README.md";
    }
    // This is the reverse direction: every flag the README names must be one the program knows.
    for (const std::string& named : FlagsNamedIn(readme))
        EXPECT_NE(std::find(names.begin(), names.end(), named), names.end())
            << "README.md names " << named << ", which the program does not know";
}

// The manual page comes from the same table: every flag is an entry of its
// own (a tagged paragraph naming it, hyphens escaped for roff), and the page
// names its version.
TEST(Flags, ManualPageHasAnEntryForEveryFlag)
{
    // rfind(..., 0) == 0 means the page starts with the title request. The version string passed
    // in must appear after the program name.
    const std::string page = ManualPage("1.0.0+git7.abc1234");
    EXPECT_EQ(page.rfind(".TH VEXILOR 1 ", 0), 0u);
    EXPECT_NE(page.find("vexilor 1.0.0+git7.abc1234"), std::string::npos);
    std::istringstream lines(page);
    std::vector<std::string> tags;
    std::string line, previous;
    // The line that follows each .TP request is its tag, the term of the tagged paragraph.
    while (std::getline(lines, line)) {
        if (previous == ".TP") tags.push_back(line);
        previous = line;
    }
    const std::vector<std::string> names = FlagNames();
    // There must be one tag per flag, in the same order as FlagNames, since they are compared by
    // index.
    ASSERT_EQ(tags.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        std::string escaped;
        // Each hyphen becomes \- for roff; for example "--mode" becomes "\-\-mode".
        for (char c : names[i]) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        // A flag without a value is a bold line of the name alone. A flag with a value starts with
        // .BI, the quoted name and a space, followed by its argument.
        EXPECT_TRUE(tags[i] == ".B " + escaped || tags[i].rfind(".BI \"" + escaped + " \" ", 0) == 0)
            << names[i] << ": " << tags[i];
    }
    // Only requests start with a dot; no text line may.
    std::istringstream again(page);
    while (std::getline(again, line)) {
        if (line.empty() || line[0] != '.') continue;
        // After the dot comes an upper-case letter, so a text line that happens to start with a
        // dot fails here.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(line[1]))) << line;
    }
}

// Numbers are plain decimal: no surrounding space of any kind, no sign, no
// hex, no words; seconds may have a point and an exponent.
TEST(Flags, NumbersArePlainDecimal)
{
    const struct {
        const char* flag;
        const char* value;
        bool accepted;
        double seconds; // --start's value when accepted
    } cases[] = {
        {"--mode", "8", true, 0},          {"--mode", "\t8", false, 0},    {"--mode", " 8", false, 0},
        {"--mode", "8 ", false, 0},        {"--mode", "8\n", false, 0},    {"--mode", "+8", false, 0},
        {"--mode", "0x8", false, 0},       {"--mode", "8.0", false, 0},    {"--start", "16", true, 16},
        {"--start", "0x10", false, 0},     {"--start", "\t5", false, 0},   {"--start", "5 ", false, 0},
        {"--start", "+5", false, 0},       {"--start", "5e", false, 0},    {"--start", ".", false, 0},
        {"--start", "infinity", false, 0}, {"--start", "1e999", false, 0}, {"--start", ".5", true, 0.5},
        {"--start", "5.", true, 5},        {"--start", "2.5e1", true, 25}, {"--start", "1e308", true, 1e308},
        {"--start", "007", true, 7},       {"--fps", "0x19", false, 0},    {"--fps", " 25", false, 0},
        {"--size", " 64x48", false, 0},    {"--size", "64x 48", false, 0}, {"--size", "64x48 ", false, 0},
        {"--size", "0x40x48", false, 0},
    };
    for (const auto& c : cases) {
        // --fps and --size are only allowed with certain actions. Adding --capture or
        // --render-frame in front makes sure only the number's form decides acceptance.
        std::vector<std::string> args = {c.flag, c.value};
        if (std::string(c.flag) == "--fps") args.insert(args.begin(), {"--capture", "v.mp4"});
        if (std::string(c.flag) == "--size") args.insert(args.begin(), {"--render-frame", "1", "--out", "f.png"});
        Flags flags;
        std::string error;
        EXPECT_EQ(ParseFlags(args, &flags, &error), c.accepted) << c.flag << " \"" << c.value << "\": " << error;
        if (!c.accepted) {
            // A refused number gives an error that starts with the flag's name followed by ":
            // expected ".
            EXPECT_EQ(error.rfind(std::string(c.flag) + ": expected ", 0), 0u) << error;
        } else if (std::string(c.flag) == "--start") {
            // This is an exact comparison. "2.5e1" must give 25, "007" 7 and ".5" 0.5, and "1e308"
            // still fits in a double while "1e999" is beyond its range and is refused.
            EXPECT_EQ(flags.start, c.seconds) << c.value;
        }
    }
}

TEST(Flags, OutputNamesMatchWhatIsWritten)
{
    // Names are kept exactly as given, case included. The .png and .mp4 endings are matched
    // without regard to case.
    EXPECT_EQ(Parse({"--render-frame", "1", "--out", "F.PNG"}).output, "F.PNG");
    EXPECT_EQ(Parse({"--contact-sheet", "dir/sheet.png"}).sheet.output, "dir/sheet.png");
    EXPECT_EQ(Parse({"--capture", "Show.MP4"}).capture.output, "Show.MP4");
    EXPECT_EQ(Parse({"--capture", "frames/"}).capture.output, "frames/");
    // An existing folder is accepted as a capture target even without a trailing slash.
    EXPECT_EQ(Parse({"--capture", "/tmp"}).capture.output, "/tmp");                          // an existing folder
    EXPECT_EQ(Parse({"--render-frame", "1", "--out", "/dev/stdout"}).output, "/dev/stdout"); // a stream
}
