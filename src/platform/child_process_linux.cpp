/*
 * Runs the encoder on POSIX systems with posix_spawn, its standard input joined to a pipe whose
 * write end this object keeps. start() must succeed before write() can send anything, and
 * finish(), also run by the destructor, closes the pipe and then reaps the child. Both handles are
 * reset to -1 once released, so repeated finish() calls return -1 and do nothing else.
 */
#include "platform/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::string FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    // An unset or empty PATH falls back to the usual system directories.
    const std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t begin = 0;
    // Using <= lets a trailing colon make one last empty entry: "/a:" gives "/a", then ".".
    while (begin <= dirs.size()) {
        size_t end = dirs.find(':', begin);
        if (end == std::string::npos) end = dirs.size();
        // An empty entry, as in "/a::/b", stands for the current directory.
        const std::string dir = end > begin ? dirs.substr(begin, end - begin) : ".";
        const std::string candidate = dir + "/" + name;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        begin = end + 1;
    }
    return "";
}

ChildProcess::~ChildProcess()
{
    finish();
}

bool ChildProcess::start(const std::string& executable, const std::vector<std::string>& arguments, std::string* error)
{
    int fds[2];
    // O_CLOEXEC keeps our write end out of the child, so its input ends once we close ours. The
    // dup2 onto stdin makes a copy without that flag.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return false;
    }
    // A large pipe lets the encoder take a whole frame while we render the next.
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);

    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 makes the child the leader of a new group named by its own pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored dispositions survive exec, so SIGPIPE and SIGINT are put back to their defaults in
    // the child.
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t noMask;
    sigemptyset(&noMask);
    // The child starts with no signals blocked, whatever our mask is.
    posix_spawnattr_setsigmask(&attributes, &noMask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno, hence strerror(status) below.
    const int status = posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Our copy of the read end is closed, so once the child exits, writes fail instead of
    // blocking.
    close(fds[0]);
    if (status != 0) {
        close(fds[1]);
        *error = "cannot start " + executable + ": " + std::strerror(status);
        return false;
    }
    pid_ = pid;
    input_ = fds[1];
    return true;
}

bool ChildProcess::write(const uint8_t* data, size_t size, std::string* error)
{
    while (size > 0) {
        if (input_ < 0) {
            *error = "the encoder is not running";
            return false;
        }
        // A short write only advances data and size, and the loop sends the rest.
        const ssize_t n = ::write(input_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = errno == EPIPE ? "ffmpeg stopped taking frames"
                                    : std::string("cannot write to ffmpeg: ") + std::strerror(errno);
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int ChildProcess::finish()
{
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
    if (pid_ < 0) return -1;
    int status = 0;
    pid_t done;
    do {
        done = waitpid(pid_, &status, 0);
    } while (done < 0 && errno == EINTR);
    pid_ = -1;
    // A child killed by a signal reports -1, like one that never started.
    if (done < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
