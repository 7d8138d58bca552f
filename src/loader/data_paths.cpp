/*
 * Chooses and holds the folder that show data is read from, and builds file paths inside it.
 * ChooseDataFolder ranks a --data flag, then an environment value, then a search of three places.
 * The caller stores the result with SetDataFolder, and ResolveDataPath joins it with a bare file
 * name.
 */
#include "loader/data_paths.h"

#include "platform/file_status.h"

namespace {
std::string dataFolder = "data";

bool IsDirectory(const std::string& path)
{
    return FileStatusOf(path).folder;
}
}

DataFolderChoice ChooseDataFolder(const std::string& flagValue, const std::string& envValue,
                                  const std::string& executableDir)
{
    DataFolderChoice choice;
    if (!flagValue.empty()) {
        choice.path = flagValue;
        choice.searched = flagValue + " (--data)";
    } else if (!envValue.empty()) {
        choice.path = envValue;
        choice.searched = choice.path + " ($VEXILOR_DATA)";
    } else {
        // With no executable folder the search is relative to the working directory. If none of
        // the three candidates is a folder, the path stays "data" and exists reports false.
        const std::string exeDir = executableDir.empty() ? std::string(".") : executableDir;
        const std::string besideExe = exeDir + "/data";
        // An installed copy: <prefix>/bin/vexilor with its data in <prefix>/share/vexilor.
        const std::string installed = exeDir + "/../share/vexilor";
        choice.searched = besideExe + ", ./data and " + installed;
        choice.path = "data";
        for (const std::string& candidate : {besideExe, std::string("data"), installed}) {
            if (IsDirectory(candidate)) {
                choice.path = candidate;
                break;
            }
        }
    }
    // Also checked for a flag or environment value, which are taken as given even when missing.
    choice.exists = IsDirectory(choice.path);
    return choice;
}

void SetDataFolder(const std::string& path)
{
    dataFolder = path;
}

const std::string& DataFolder()
{
    return dataFolder;
}

std::string ResolveDataPath(const std::string& showName)
{
    // Keeps only what follows the last slash or backslash, so Data/block1.md2 becomes the data
    // folder plus /block1.md2.
    const auto cut = showName.find_last_of("/\\");
    const std::string fileName = cut == std::string::npos ? showName : showName.substr(cut + 1);
    return dataFolder + "/" + fileName;
}
