#pragma once
// The show names its files "data/song.mp3", "data\01.tga" and "Data/block1.md2".
// On Linux all of them resolve inside one data folder, whatever the slashes
// and the letter case of the folder part.
#include <string>

// Where the data folder is: --data DIR, else $VEXILOR_DATA, else data/ beside
// the executable, else ./data. The first candidate that was given (or, for the
// last two, that exists) wins; none existing leaves the last one.
struct DataFolderChoice {
    std::string path;
    bool exists = false;
    std::string searched; // the places looked at, for the error message
};
DataFolderChoice ChooseDataFolder(const std::string& flagValue, const std::string& executableDir);

void SetDataFolder(const std::string& path);
const std::string& DataFolder();

// "data\01.tga" -> <data folder>/01.tga; "Data/block1.md2" -> <data folder>/block1.md2.
std::string ResolveDataPath(const std::string& showName);
