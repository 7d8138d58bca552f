/*
 * Asks Windows for the program's path and cuts it at the last backslash or slash.
 */
#include "platform/executable_folder.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>

std::string ExecutableFolder()
{
    // The buffer grows until the whole path fits (long paths exceed MAX_PATH).
    std::vector<char> path(MAX_PATH);
    while (true) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return "";
        // A length equal to the buffer size means the path was cut short, so the buffer must grow.
        if (length < path.size()) {
            const std::string exe(path.data(), length);
            const auto slash = exe.find_last_of("\\/");
            return slash == std::string::npos ? "" : exe.substr(0, slash);
        }
        // Doubling from 260 goes past 32768 at 33280; a path still cut short there gives "".
        if (path.size() >= 32768) return "";
        path.resize(path.size() * 2);
    }
}
