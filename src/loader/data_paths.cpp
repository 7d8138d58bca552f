#include "loader/data_paths.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {
std::string dataFolder = "data";

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}

DataFolderChoice ChooseDataFolder(const std::string& flagValue, const std::string& executableDir)
{
    DataFolderChoice choice;
    if (!flagValue.empty()) {
        choice.path = flagValue;
        choice.searched = flagValue + " (--data)";
    } else if (const char* env = std::getenv("VEXILOR_DATA"); env && *env) {
        choice.path = env;
        choice.searched = choice.path + " ($VEXILOR_DATA)";
    } else {
        const std::string besideExe = executableDir.empty() ? std::string("data") : executableDir + "/data";
        choice.searched = besideExe + " and ./data";
        choice.path = IsDirectory(besideExe) ? besideExe : std::string("data");
    }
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
    const auto cut = showName.find_last_of("/\\");
    const std::string fileName = cut == std::string::npos ? showName : showName.substr(cut + 1);
    return dataFolder + "/" + fileName;
}
