#pragma once
// The show names its files "data/song.mp3", "data\01.tga" and "Data/block1.md2".
// On Linux all of them resolve inside one data folder, whatever the slashes
// and the letter case of the folder part.
#include <string>

// Where the data folder is: --data DIR, else $VEXILOR_DATA (envValue), else
// data/ beside the executable, else ./data, else ../share/vexilor beside the
// executable (an installed copy). The first candidate that was given (or, for
// the last three, that exists) wins; none existing leaves ./data.
struct DataFolderChoice {
    std::string path;
    bool exists = false;
    std::string searched; // the places looked at, for the error message
};
DataFolderChoice ChooseDataFolder(const std::string& flagValue, const std::string& envValue,
                                  const std::string& executableDir);

void SetDataFolder(const std::string& path);
const std::string& DataFolder();

// "data\01.tga" -> <data folder>/01.tga; "Data/block1.md2" -> <data folder>/block1.md2.
std::string ResolveDataPath(const std::string& showName);
