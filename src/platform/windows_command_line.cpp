#include "platform/windows_command_line.h"

std::string QuoteWindowsArgument(const std::string& argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a double quote follows them: then
        // each one is doubled, and one more escapes the quote itself.
        if (c == '"')
            quoted.append(backslashes * 2 + 1, '\\');
        else
            quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote must not be escaped by trailing backslashes.
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

bool BuildWindowsCommandLine(const std::vector<std::string>& arguments, std::string* commandLine, std::string* error)
{
    if (arguments.empty()) {
        *error = "no program name";
        return false;
    }
    // The program name ends at the next double quote (or blank when unquoted),
    // with no escapes at all: one holding a quote cannot be passed.
    const std::string& program = arguments[0];
    if (program.empty() || program.find('"') != std::string::npos) {
        *error = "the program name \"" + program + "\" cannot be passed on a Windows command line";
        return false;
    }
    std::string line = "\"" + program + "\"";
    for (size_t i = 1; i < arguments.size(); ++i) {
        // A NUL would end the string early and drop the rest silently.
        if (arguments[i].find('\0') != std::string::npos) {
            *error = "argument " + std::to_string(i) + " holds a NUL character";
            return false;
        }
        line += ' ';
        line += QuoteWindowsArgument(arguments[i]);
    }
    // CreateProcess takes at most 32767 characters with the terminating NUL.
    if (line.size() >= 32767) {
        *error = "the command line is longer than Windows allows (32767 characters)";
        return false;
    }
    *commandLine = line;
    return true;
}
