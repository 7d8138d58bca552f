#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/bench_frames.h"
#include "app/capture.h"
#include "app/dump_textures.h"
#include "app/flags.h"
#include "app/live_driver.h"
#include "app/render_frame.h"
#include "app/version.h"
#include "loader/data_paths.h"
#include "platform/message.h"
#include "scenes/flights.h"

namespace {
// llvmpipe frees and re-faults tens of kilobytes of per-frame state at every
// flush unless the heap keeps its memory: ask glibc to hold on to it.
void KeepHeapMemory()
{
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
}

std::string ExecutableFolder()
{
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return "";
    const std::string exe(path.data(), static_cast<size_t>(length));
    const auto slash = exe.find_last_of('/');
    return slash == std::string::npos ? "" : exe.substr(0, slash);
}

void SelectDataFolder(const std::string& flagValue)
{
    const DataFolderChoice choice = ChooseDataFolder(flagValue, ExecutableFolder());
    if (!choice.exists)
        std::fprintf(stderr,
                     "vexilor: no data folder found (looked at %s); the show goes on without its pictures and song. "
                     "Point --data at a folder holding song.mp3, 01.tga..28.tga and block1.md2.\n",
                     choice.searched.c_str());
    SetDataFolder(choice.path);
}
}

int main(int argc, char** argv)
{
    KeepHeapMemory();
    // Unattended runs (tests, kiosks) get their messages on stderr only.
    if (const char* quiet = std::getenv("VEXILOR_NO_MESSAGE_BOXES"); quiet && *quiet) setMessageBoxesEnabled(false);
    // A way round a driver that draws the batched flights wrongly, and the
    // reference for comparing speeds.
    if (const char* path = std::getenv("VEXILOR_FLIGHTS"); path && *path) {
        const std::string name = path;
        if (name == "plain") SetTwistPath(TwistPath::Plain);
        else if (name == "batched") SetTwistPath(TwistPath::Batched);
        else if (name != "fastest")
            std::fprintf(stderr, "vexilor: VEXILOR_FLIGHTS is \"%s\"; expected plain, batched or fastest\n", path);
    }
    Flags flags;
    std::string error;
    if (!ParseFlags(std::vector<std::string>(argv + 1, argv + argc), &flags, &error)) {
        std::fprintf(stderr, "vexilor: %s\n", error.c_str());
        return 2;
    }
    switch (flags.action) {
    case RunAction::Help: std::fputs(HelpText(), stdout); return 0;
    case RunAction::Version: std::printf("vexilor %s\n", VexilorVersion()); return 0;
    case RunAction::DumpTextures: return DumpTextures(flags.output);
    default: break;
    }
    SelectDataFolder(flags.dataFolder);
    switch (flags.action) {
    case RunAction::RenderFrame:
        return RenderFrameToPng(flags.renderTime, flags.size.width, flags.size.height, flags.output);
    case RunAction::BenchFrames: return BenchFrames(flags.benchSizes);
    case RunAction::Capture: return RunCapture(flags.capture);
    case RunAction::ContactSheet: return WriteContactSheet(flags.sheet);
    default: return RunLiveShow(LiveOptions{flags.mode, flags.start});
    }
}
