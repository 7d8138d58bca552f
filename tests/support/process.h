/*
 * Starts a program with posix_spawn, giving it the current environment with the requested changes
 * and sending its stdout and stderr to two files in the given folder. The caller polls running()
 * or calls wait(), which sleeps in 10 ms steps until the child ends or the limit passes, then
 * kills and reaps it; both paths end in finish(), which records the time and exit code. Output is
 * read back from the files, so it can be fetched while the child still runs.
 */
#pragma once
// Runs the vexilor executable (or another program) as a child process for
// tests: environment changes, output captured to files, a time limit.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

struct ProcessResult {
    int exitCode = -1; // -1: killed or did not end in time
    bool timedOut = false;
    double seconds = 0.0; // from start to end
    std::string out;
    std::string err;
};

class ChildProcess {
public:
    // `environment`: values to set; an empty value removes the variable.
    ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                 const std::string& outputFolder)
        : outPath_(outputFolder + "/stdout.txt"), errPath_(outputFolder + "/stderr.txt")
    {
        // Start from the parent's environment; entries without '=' are dropped.
        std::map<std::string, std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const auto eq = entry.find('=');
            if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        for (const auto& [name, value] : environment) {
            if (value.empty())
                env.erase(name);
            else
                env[name] = value;
        }
        std::vector<std::string> envStrings;
        // The map is sorted, so the child sees its variables in name order.
        for (const auto& [name, value] : env) envStrings.push_back(name + "=" + value);
        std::vector<char*> envp, args;
        for (auto& s : envStrings) envp.push_back(s.data());
        envp.push_back(nullptr);
        // posix_spawn takes non-const char*, so the arguments are copied into strings that live
        // until the call.
        std::vector<std::string> argCopy = argv;
        for (auto& s : argCopy) args.push_back(s.data());
        args.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptors 1 and 2 are opened in the child, truncating any file left by an earlier run
        // in the same folder.
        posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        begin_ = std::chrono::steady_clock::now();
        // args[0] is used as a path with no PATH search; on failure pid_ stays -1, running()
        // reports false and wait() returns exitCode -1 and zero seconds.
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~ChildProcess()
    {
        // Kill and reap an unfinished child so it does not outlive the test.
        if (pid_ > 0 && !finished_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool running()
    {
        if (pid_ <= 0 || finished_) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            finish(status);
            return false;
        }
        return true;
    }

    // Waits up to `limit` seconds from now; kills the child if it has not ended by then.
    ProcessResult wait(double limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        while (running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Checked again because the child may have ended between the last poll and the deadline;
        // exitCode is forced to -1 after finish because the status comes from SIGKILL.
        if (running()) {
            result_.timedOut = true;
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
            finish(status);
            result_.exitCode = -1;
        }
        result_.out = ReadAll(outPath_);
        result_.err = ReadAll(errPath_);
        return result_;
    }

    pid_t pid() const { return pid_; }

    // What the child has written to stdout so far.
    std::string outputSoFar() const { return ReadAll(outPath_); }
    std::string errorsSoFar() const { return ReadAll(errPath_); }

private:
    void finish(int status)
    {
        finished_ = true;
        result_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin_).count();
        // A child ended by a signal also gets -1; only the timeout path sets timedOut.
        result_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::string ReadAll(const std::string& path)
    {
        // A missing file gives an empty string.
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string outPath_;
    std::string errPath_;
    pid_t pid_ = -1;
    bool finished_ = false;
    std::chrono::steady_clock::time_point begin_;
    ProcessResult result_;
};

inline ProcessResult RunProcess(const std::vector<std::string>& argv,
                                const std::map<std::string, std::string>& environment, const std::string& outputFolder,
                                double limit)
{
    ChildProcess child(argv, environment, outputFolder);
    return child.wait(limit);
}
