#include "platform/folders.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {
// The program's narrow paths are in the system's code page, as getenv and the
// C runtime's file functions give and take them.
std::wstring Wide(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
}

bool MakeFolders(const std::string& path)
{
    const std::wstring wide = Wide(path);
    if (wide.empty()) return false;
    // Each folder from the top down; a drive's root or a share's name (the
    // parts before the first folder) are never made, only found.
    for (size_t at = wide.find_first_of(L"\\/", 1); at != std::wstring::npos; at = wide.find_first_of(L"\\/", at + 1)) {
        const std::wstring above = wide.substr(0, at);
        if (above.empty() || above.back() == L':' || IsFolder(above)) continue;
        if (!CreateDirectoryW(above.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    return IsFolder(wide);
}

bool SettingsUnderAppData()
{
    return true;
}
