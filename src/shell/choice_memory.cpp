#include "shell/choice_memory.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace {
constexpr const char* FileName = "last-choice";
constexpr const char* Key = "selection ";
// A file longer than this is not ours.
constexpr std::streamsize MaxFileBytes = 64;

std::string FilePath(const std::string& folder)
{
    return folder + "/" + FileName;
}
}

std::string ChoiceMemoryFolder(const char* xdgConfigHome, const char* home)
{
    // Relative paths are not valid for either variable: they would follow the current folder.
    if (xdgConfigHome && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/vexilor";
    if (home && home[0] == '/') return std::string(home) + "/.config/vexilor";
    return "";
}

int RecallChoice(const std::string& folder, int maxSelection)
{
    if (folder.empty()) return 0;
    std::ifstream in(FilePath(folder), std::ios::binary);
    if (!in) return 0;
    char text[MaxFileBytes + 1] = {};
    in.read(text, MaxFileBytes + 1);
    const std::streamsize length = in.gcount();
    if (length > MaxFileBytes) return 0;
    // "selection N" with N one digit from 1 to maxSelection, then line ends only.
    const std::string content(text, static_cast<size_t>(length));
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
    if (folder.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return;
    // Written beside and renamed over, so that a crash never leaves half a file.
    const std::string path = FilePath(folder);
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out << Key << selection << '\n';
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(partial, error);
            return;
        }
    }
    std::filesystem::rename(partial, path, error);
    if (error) std::filesystem::remove(partial, error);
}
