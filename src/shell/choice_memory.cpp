#include "shell/choice_memory.h"

#include <cctype>

#include "platform/data_file.h"
#include "platform/folders.h"
#include "platform/output_file.h"

namespace {
constexpr const char* FileName = "last-choice";
constexpr const char* Key = "selection ";
// A file longer than this is not ours.
constexpr size_t MaxFileBytes = 64;

std::string FilePath(const std::string& folder)
{
    return folder + "/" + FileName;
}

bool IsAbsoluteUnixPath(const char* path)
{
    return path && path[0] == '/';
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// A drive's root (C:\...) or a network share (\\server\...); C:folder
// and \folder would follow the current drive or folder.
bool IsAbsoluteWindowsPath(const char* path)
{
    if (!path) return false;
    const bool drive = std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && IsSeparator(path[2]);
    return drive || (IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] && !IsSeparator(path[2]));
}
}

std::string ChoiceMemoryFolder(SettingsRules rules, const SettingsEnvironment& environment)
{
    if (rules == SettingsRules::Windows) {
        if (!IsAbsoluteWindowsPath(environment.appData)) return "";
        std::string folder = environment.appData;
        if (!IsSeparator(folder.back())) folder += '\\';
        return folder + "vexilor";
    }
    // Relative paths are not valid for either variable: they would follow the current folder.
    if (IsAbsoluteUnixPath(environment.xdgConfigHome)) return std::string(environment.xdgConfigHome) + "/vexilor";
    if (IsAbsoluteUnixPath(environment.home)) return std::string(environment.home) + "/.config/vexilor";
    return "";
}

int RecallChoice(const std::string& folder, int maxSelection)
{
    if (folder.empty()) return 0;
    // Only a regular file of a few bytes is read, opened without blocking:
    // a FIFO or a device planted there is no memory, never a hang.
    DataFile file;
    if (!file.open(FilePath(folder)) || file.size() > MaxFileBytes) return 0;
    char text[MaxFileBytes] = {};
    const size_t length = static_cast<size_t>(file.size());
    if (!file.readAt(0, text, length)) return 0;
    // "selection N" with N one digit from 1 to maxSelection, then line ends only.
    const std::string content(text, length);
    const std::string key = Key;
    if (content.compare(0, key.size(), key) != 0 || content.size() <= key.size()) return 0;
    const char digit = content[key.size()];
    if (digit < '1' || digit > '9') return 0;
    if (content.find_first_not_of("\r\n", key.size() + 1) != std::string::npos) return 0;
    const int selection = digit - '0';
    return selection <= maxSelection ? selection : 0;
}

void RememberChoice(const std::string& folder, int selection)
{
    if (folder.empty() || !MakeFolders(folder)) return;
    // Written under a private name made exclusively and renamed over, so a
    // crash never leaves half a file and a link or FIFO planted at the name
    // is replaced, never written through.
    const std::string content = Key + std::to_string(selection) + "\n";
    WriteWholeFile(FilePath(folder), content.data(), content.size(), nullptr, nullptr, ExistingFile::ReplaceName);
}
