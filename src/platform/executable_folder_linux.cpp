/*
 * Finds the folder from the /proc/self/exe link and cuts it at the last slash.
 */
#include "platform/executable_folder.h"

#include <unistd.h>

#include <vector>

std::string ExecutableFolder()
{
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return "";
    const std::string exe(path.data(), static_cast<size_t>(length));
    const auto slash = exe.find_last_of('/');
    // A program lying directly in "/" yields "", the same as an unknown place.
    return slash == std::string::npos ? "" : exe.substr(0, slash);
}
