#pragma once
// A child process fed through its standard input: the video encoder.
// Started from an argument vector (never through a shell), in its own
// process group so that Ctrl-C reaches only us and we decide how it ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// Full path of an executable found on $PATH, or "" when there is none (on
// Windows "name.exe", and only .exe files: never a script run through cmd).
std::string FindOnPath(const std::string& name);

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // arguments[0] is the program's name as it sees it.
    bool start(const std::string& executable, const std::vector<std::string>& arguments, std::string* error);
    // Blocks until everything is written; false once the child has gone away.
    bool write(const uint8_t* data, size_t size, std::string* error);
    // Closes the child's input so it finalises its output, waits for it and
    // returns its exit status (-1 if it died from a signal or never started).
    int finish();

private:
#ifdef _WIN32
    void* process_ = nullptr; // HANDLEs of the child and of our end of its pipe
    void* input_ = nullptr;
#else
    pid_t pid_ = -1;
    int input_ = -1;
#endif
};
