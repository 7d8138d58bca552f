/*
 * Runs the encoder on Windows with CreateProcessA, its standard input an anonymous pipe whose
 * write end this object keeps, and its output and errors on our console handles. start() builds
 * one command line from the argument vector and must succeed before write() sends anything.
 * finish(), also run by the destructor, closes the pipe so the child sees the end of its input,
 * then waits for it and closes its handle. Both handles are set to null once released, so further
 * calls return -1.
 */
#include "platform/child_process.h"

#include "platform/windows_command_line.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>

namespace {
std::string LastErrorText()
{
    char* text = nullptr;
    // Read first, before any other call can replace the thread's last error.
    const DWORD code = GetLastError();
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = text ? text : "error " + std::to_string(code);
    if (text) LocalFree(text);
    // System messages end in a line break, which is trimmed here so the text fits into one line.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}

bool IsFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
}

std::string FindOnPath(const std::string& name)
{
    // Only real executables: a .bat or .cmd of the same name would run through
    // cmd.exe, which reads the arguments with rules of its own.
    std::string file = name;
    // "ffmpeg" is looked up as "ffmpeg.exe", while a name that has a dot is searched for as given.
    if (file.find('.') == std::string::npos) file += ".exe";
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "";
    size_t begin = 0;
    while (begin < dirs.size()) {
        size_t end = dirs.find(';', begin);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(begin, end - begin);
        // A quoted entry such as "\"C:\\My Tools\"" is searched without its quotes.
        if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
        begin = end + 1;
        if (dir.empty()) continue;
        const char last = dir.back();
        // The backslash is added only when the directory lacks one, so "C:\\bin\\" gives
        // "C:\\bin\\ffmpeg.exe".
        const std::string candidate = dir + (last == '\\' || last == '/' ? "" : "\\") + file;
        if (IsFile(candidate)) return candidate;
    }
    return "";
}

ChildProcess::~ChildProcess()
{
    finish();
}

bool ChildProcess::start(const std::string& executable, const std::vector<std::string>& arguments, std::string* error)
{
    std::string commandLine;
    if (!BuildWindowsCommandLine(arguments, &commandLine, error)) return false;

    SECURITY_ATTRIBUTES inheritable{};
    inheritable.nLength = sizeof inheritable;
    inheritable.bInheritHandle = TRUE;
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    // A large pipe lets the encoder take a whole frame while we render the next.
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 1 << 20)) {
        *error = "cannot create a pipe: " + LastErrorText();
        return false;
    }
    // Only the child's end is inherited; ours must close for it to see the end.
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    // Its own process group, so Ctrl-C reaches only us and we decide how it
    // ends; no console window of its own when we have none to share.
    DWORD flags = CREATE_NEW_PROCESS_GROUP;
    if (!GetConsoleWindow()) flags |= CREATE_NO_WINDOW;
    PROCESS_INFORMATION info{};
    std::string mutableLine = commandLine;
    // CreateProcessA may write into the command line it is given, hence the mutable copy;
    // inheriting handles passes the read end and the console handles.
    const BOOL started = CreateProcessA(executable.c_str(), mutableLine.data(), nullptr, nullptr, TRUE, flags, nullptr,
                                        nullptr, &startup, &info);
    // Taken before CloseHandle, which could change the last error.
    const std::string why = started ? std::string() : LastErrorText();
    CloseHandle(readEnd);
    if (!started) {
        CloseHandle(writeEnd);
        *error = "cannot start " + executable + ": " + why;
        return false;
    }
    // The thread handle is never used, so only the process handle is kept.
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    input_ = writeEnd;
    return true;
}

bool ChildProcess::write(const uint8_t* data, size_t size, std::string* error)
{
    while (size > 0) {
        if (!input_) {
            *error = "the encoder is not running";
            return false;
        }
        // WriteFile takes a 32-bit count, so larger frames go out in pieces of at most 1 GiB.
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(input_), data, chunk, &written, nullptr)) {
            const DWORD code = GetLastError();
            *error = code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA ? "ffmpeg stopped taking frames"
                                                                        : "cannot write to ffmpeg: " + LastErrorText();
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

int ChildProcess::finish()
{
    if (input_) {
        CloseHandle(static_cast<HANDLE>(input_));
        input_ = nullptr;
    }
    if (!process_) return -1;
    const HANDLE process = static_cast<HANDLE>(process_);
    // Cleared before the wait, so a later call, from the destructor for one, returns -1.
    process_ = nullptr;
    DWORD code = 0;
    // The exit code is returned only when the wait and the query both succeed.
    const bool ended = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return ended ? static_cast<int>(code) : -1;
}
