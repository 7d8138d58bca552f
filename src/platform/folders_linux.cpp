/*
 * Creates folders with std::filesystem error codes rather than exceptions.
 */
#include "platform/folders.h"

#include <filesystem>
#include <system_error>

bool MakeFolders(const std::string& path)
{
    if (path.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // A folder that already exists raises no error, so is_directory decides the result.
    return !error && std::filesystem::is_directory(path, error);
}

bool SettingsUnderAppData()
{
    return false;
}
