/*
 * Tests QuoteWindowsArgument and BuildWindowsCommandLine. Each built line must split back into
 * exactly the arguments it was given. A local splitter copies the C runtime's reading rules so the
 * round trip can be checked without starting a process. The program name follows a different rule:
 * it is quoted with no escapes. AfterProgramName therefore skips to its closing quote before
 * splitting the rest. The refusal cases check that the output line is left alone and that the
 * error names the cause.
 */
#include "platform/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The reading side, as the Microsoft C runtime splits a command line after the
// program name: 2n backslashes before a quote give n and the quote opens or
// closes; 2n+1 give n and a literal quote; other backslashes are literal.
std::vector<std::string> SplitArguments(const std::string& line)
{
    std::vector<std::string> arguments;
    size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Only whitespace is left, so there are no more arguments.
        if (i >= line.size()) break;
        std::string argument;
        bool quoted = false;
        // Inside quotes, spaces and tabs belong to the argument; outside quotes they end it.
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            size_t backslashes = 0;
            while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
            // Example: three backslashes and a quote give one backslash and a literal quote; two
            // backslashes and a quote give one backslash and toggle quoting.
            if (i < line.size() && line[i] == '"') {
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2) {
                    argument += '"';
                } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    argument += '"'; // "" inside quotes: a literal quote
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                // Backslashes not followed by a quote are kept as they are, so a\\b keeps both.
                argument.append(backslashes, '\\');
                // A space or tab outside quotes is not consumed here, so the enclosing loop stops
                // at it.
                if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) argument += line[i++];
            }
        }
        arguments.push_back(argument);
    }
    return arguments;
}

std::vector<std::string> AfterProgramName(const std::string& line)
{
    // The program name is quoted without escapes: it ends at the next quote.
    const size_t close = line.find('"', 1);
    // With no closing quote the result is an empty list; the space after the quote is skipped by
    // the splitter.
    return SplitArguments(close == std::string::npos ? "" : line.substr(close + 1));
}
}

TEST(WindowsCommandLine, QuotesOnlyWhatNeedsIt)
{
    // The cases cover text that needs no quotes, the empty argument (written as "" so it
    // survives), whitespace, embedded quotes, and a trailing backslash. The trailing backslash is
    // doubled before the closing quote so it is not read as escaping that quote.
    const struct {
        std::string argument;
        std::string expected;
    } cases[] = {
        {"ffmpeg", "ffmpeg"},
        {"-pix_fmt", "-pix_fmt"},
        {"C:\\show\\out.mp4", "C:\\show\\out.mp4"},
        {"%PATH%&del", "%PATH%&del"}, // no shell reads it, so nothing to escape
        {"", "\"\""},
        {"a b", "\"a b\""},
        {"tab\there", "\"tab\there\""},
        {"C:\\Program Files\\out\\", "\"C:\\Program Files\\out\\\\\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
        {"\\\\server\\share dir", "\"\\\\server\\share dir\""},
    };
    for (const auto& c : cases) EXPECT_EQ(QuoteWindowsArgument(c.argument), c.expected) << c.argument;
}

TEST(WindowsCommandLine, EveryArgumentArrivesAsGiven)
{
    const std::vector<std::string> arguments = {"C:\\tools\\ffmpeg.exe",
                                                "-y",
                                                "",
                                                "two words",
                                                "trailing\\",
                                                "trailing space\\",
                                                "\"",
                                                "\\\"",
                                                "\\\\\"",
                                                "a\\\\b",
                                                "end\"quote",
                                                "x\ty",
                                                "C:\\out dir\\show.mp4",
                                                "100%",
                                                "^&|<>"};
    std::string line, error;
    ASSERT_TRUE(BuildWindowsCommandLine(arguments, &line, &error)) << error;
    // rfind with position 0 is a starts-with check: the program name is always quoted and followed
    // by one space, even when it contains no spaces.
    EXPECT_EQ(line.rfind("\"C:\\tools\\ffmpeg.exe\" ", 0), 0u) << line;
    const std::vector<std::string> expected(arguments.begin() + 1, arguments.end());
    // The program name is dropped from the expected list, since AfterProgramName returns only what
    // follows it.
    EXPECT_EQ(AfterProgramName(line), expected) << line;
}

TEST(WindowsCommandLine, RefusesWhatCannotBePassed)
{
    std::string line = "unchanged", error;
    // An empty argument list has no program name, so it is refused.
    EXPECT_FALSE(BuildWindowsCommandLine({}, &line, &error));
    // A program name is quoted without escapes, so a quote inside it cannot be passed and is
    // refused.
    EXPECT_FALSE(BuildWindowsCommandLine({"C:\\odd\"name.exe", "-y"}, &line, &error));
    EXPECT_NE(error.find("program name"), std::string::npos) << error;
    // An argument with an embedded NUL is refused.
    EXPECT_FALSE(BuildWindowsCommandLine({"ffmpeg", std::string("a\0b", 3)}, &line, &error));
    // 40000 characters is over the 32767 limit the error message must name.
    EXPECT_FALSE(BuildWindowsCommandLine({"ffmpeg", std::string(40000, 'x')}, &line, &error));
    EXPECT_NE(error.find("32767"), std::string::npos) << error;
    // None of the refusals touched the output line.
    EXPECT_EQ(line, "unchanged");
}
