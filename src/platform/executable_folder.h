#pragma once
// Where the running program's file lies, so that its data/ is found beside it.
#include <string>

// The folder holding the executable, or "" when the system cannot tell.
std::string ExecutableFolder();
