#pragma once
// The chooser's last choice, kept between runs in a small file in the user's
// configuration folder. Whatever goes wrong with the file (missing,
// unreadable, unwritable, garbled) only means there is no memory.
#include <string>

// Where each platform keeps a user's settings.
enum class SettingsRules {
    Unix,    // $XDG_CONFIG_HOME/vexilor, else $HOME/.config/vexilor
    Windows, // %APPDATA%\vexilor
};

// The environment values the rules read; any of them may be null.
struct SettingsEnvironment {
    const char* xdgConfigHome = nullptr;
    const char* home = nullptr;
    const char* appData = nullptr;
};

// The folder for the last choice by `rules`; "" when the variables they read
// are unset or not absolute paths.
std::string ChoiceMemoryFolder(SettingsRules rules, const SettingsEnvironment& environment);

// The row remembered in `folder` (1..maxSelection), 0 when there is none.
int RecallChoice(const std::string& folder, int maxSelection);

// Keeps `selection` in `folder`, creating it if needed; silent on failure.
void RememberChoice(const std::string& folder, int selection);
