/*
 * Starts the program by reading and applying the environment switches, then parsing the
 * command-line flags, then running the chosen action. Help, version and texture dumping answer
 * before any data folder is chosen. Every other action first points the loader at a data folder.
 * Rendering, benchmark, capture and contact-sheet actions return their own exit codes. Anything
 * else, the live benchmark included, runs the live show in a window with options gathered from
 * both flags and environment.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/bench_frames.h"
#include "app/bench_seek.h"
#include "app/bench_show.h"
#include "app/environment.h"
#include "app/flags.h"
#include "app/live_driver.h"
#include "app/version.h"
#include "capture/contact_sheet.h"
#include "capture/dump_textures.h"
#include "capture/render_frame.h"
#include "capture/video_capture.h"
#include "effects/layer_program.h"
#include "loader/data_paths.h"
#include "platform/console.h"
#include "platform/executable_folder.h"
#include "platform/folders.h"
#include "platform/heap_tuning.h"
#include "platform/message.h"
#include "platform/page.h"
#include "scenes/twist/twist.h"
#include "sequencer/gl_check.h"
#include "sequencer/overlay_kit.h"
#include "shell/choice_memory.h"

namespace {
// A way round a driver that draws the batched flights wrongly, and the
// reference for comparing speeds.
void SelectTwistPath(const std::string& name)
{
    // Only these two names change the path; any other name leaves the current path as it was.
    if (name == "plain") SetTwistPath(TwistPath::Plain);
    if (name == "batched") SetTwistPath(TwistPath::Batched);
}

void SelectDataFolder(const std::string& flagValue, const std::string& envValue)
{
    const DataFolderChoice choice = ChooseDataFolder(flagValue, envValue, ExecutableFolder());
    // A missing folder only warns: the path is still set below, and the show runs on without its
    // pictures and song.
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
    UseParentConsole();
    KeepHeapMemory();
    std::string warnings;
    // Environment warnings are printed but never stop the program, and its switches take effect
    // before any flag is parsed.
    const Environment environment = ReadEnvironment([](const char* name) { return std::getenv(name); }, &warnings);
    std::fputs(warnings.c_str(), stderr);
    if (environment.noMessageBoxes) SetMessageBoxesEnabled(false);
    SelectTwistPath(environment.flights);
    SetFrameGlChecks(environment.checkGl);
    if (environment.allLayers) SetInvisibleLayersSkipped(false);
    if (environment.plainLayers) SetLayerProgramUsed(false);

    Flags flags;
    std::string error;
    // The program's own path in argv[0] is skipped, and a flag error exits with code 2.
    if (!ParseFlags(std::vector<std::string>(argv + 1, argv + argc), &flags, &error)) {
        std::fprintf(stderr, "vexilor: %s\n", error.c_str());
        return 2;
    }
    switch (flags.action) {
    case RunAction::Help: std::fputs(HelpText(), stdout); return 0;
    case RunAction::Version: std::printf("vexilor %s\n", VexilorVersion()); return 0;
    // Texture dumping returns before any data folder is chosen.
    case RunAction::DumpTextures: return DumpTextures(flags.output);
    default: break;
    }
    SelectDataFolder(flags.dataFolder, environment.dataFolder);
    switch (flags.action) {
    case RunAction::RenderFrame:
        // The page's frame mode names a file too, but shows the frame instead.
        if (InPage()) return RenderFrameToPage(flags.renderTime, flags.size.width, flags.size.height);
        return RenderFrameToPng(flags.renderTime, flags.size.width, flags.size.height, flags.output);
    case RunAction::BenchFrames: return BenchFrames(flags.benchSizes);
    case RunAction::BenchShow: return BenchShow(flags.benchShow);
    case RunAction::BenchSeek: return BenchSeek(flags.benchSeek);
    case RunAction::Capture: return RunCapture(flags.capture);
    case RunAction::ContactSheet: return WriteContactSheet(flags.sheet);
    default: {
        LiveOptions live;
        // The live benchmark takes its stopping time from the capture settings' end value (0 means
        // the show's end).
        live.bench = flags.action == RunAction::BenchLive;
        live.end = flags.capture.end;
        live.mode = flags.mode;
        live.start = flags.start;
        live.report = environment.reportMode;
        live.loop = flags.loop;
        live.vsync = flags.vsync;
        SettingsEnvironment settings;
        // These pointers point into environment's strings, which stay alive until main returns, so
        // they outlast the call below.
        settings.xdgConfigHome = environment.xdgConfigHome.c_str();
        settings.home = environment.home.c_str();
        settings.appData = environment.appData.c_str();
        // Windows rules apply when settings live under AppData, and Unix rules apply otherwise.
        live.choiceMemoryFolder =
            ChoiceMemoryFolder(SettingsUnderAppData() ? SettingsRules::Windows : SettingsRules::Unix, settings);
        return RunLiveShow(live);
    }
    }
}
