#pragma once
// Folders the program makes for itself (the settings folder).
#include <string>

// Makes `path` and any missing folders above it. True when it exists as a
// folder afterwards, whether made now or before; false otherwise (a file in
// the way, no permission), without a message: callers treat a folder they
// cannot have as no folder.
bool MakeFolders(const std::string& path);

// True where a user's settings live under %APPDATA% (Windows), false where
// the XDG rules apply.
bool SettingsUnderAppData();
