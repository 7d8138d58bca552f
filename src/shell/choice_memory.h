#pragma once
// The chooser's last choice, kept between runs in a small file in the user's
// configuration folder. Whatever goes wrong with the file (missing,
// unreadable, unwritable, garbled) only means there is no memory.
#include <string>

// $XDG_CONFIG_HOME/vexilor, else $HOME/.config/vexilor; "" when neither is
// set to an absolute path. Either argument may be null.
std::string ChoiceMemoryFolder(const char* xdgConfigHome, const char* home);

// The row remembered in `folder` (1..maxSelection), 0 when there is none.
int RecallChoice(const std::string& folder, int maxSelection);

// Keeps `selection` in `folder`, creating it if needed; silent on failure.
void RememberChoice(const std::string& folder, int selection);
