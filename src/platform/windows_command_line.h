#pragma once
// Windows hands a child one command-line string, which the child's C runtime
// splits back into arguments. These build that string so that every argument
// arrives exactly as given, whatever spaces, quotes or backslashes it holds.
#include <string>
#include <vector>

// One argument, quoted when it needs to be, following the rules the Microsoft
// C runtime (and CommandLineToArgvW) uses to split a command line.
std::string QuoteWindowsArgument(const std::string& argument);

// The whole command line: arguments[0] is the program's name, quoted without
// backslash escapes as the runtime reads it; false (and why in *error) when it
// cannot be passed, e.g. a program name holding a double quote.
bool BuildWindowsCommandLine(const std::vector<std::string>& arguments, std::string* commandLine, std::string* error);
