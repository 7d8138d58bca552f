#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
// The song path the show tried to play, from its line saying it cannot; "" if
// there is no such line.
std::string SongLookedFor(const std::string& err)
{
    const std::string opening = "the song cannot be played (";
    const auto at = err.find(opening);
    if (at == std::string::npos) return "";
    const auto begin = at + opening.size();
    const auto end = err.find(": ", begin);
    return end == std::string::npos ? "" : err.substr(begin, end - begin);
}
}

// Where the show takes its data from: --data, else $VEXILOR_DATA, else data/
// beside the executable, else ./data, else the installed share/vexilor beside
// bin/. A folder given by name wins even when it is missing, and a missing
// folder is said once, naming where it was looked for; the show goes on.
// Every candidate is an empty folder here, so the song the show fails to play
// names the folder it chose. The executable is a link in a fresh bin/ folder
// and runs from a fresh working folder.
TEST(DataFolder, SearchOrderAndTheMissingFolder)
{
    enum Place { Flag = 1, Env = 2, BesideExe = 4, WorkingData = 8, Installed = 16 };
    const struct {
        const char* what;
        int given;           // --data and $VEXILOR_DATA name folders
        int existing;        // the folders made
        const char* chosen;  // the song path below the temporary root; "=" prefix: as it stands
        const char* missing; // what the missing-folder line says was looked at; "" no such line
    } cases[] = {
        // clang-format off
        {"--data first", Flag | Env, Flag | Env | BesideExe | WorkingData | Installed, "flag/song.mp3", ""},
        {"then $VEXILOR_DATA", Env, Env | BesideExe | WorkingData | Installed, "env/song.mp3", ""},
        {"then data beside the executable", 0, BesideExe | WorkingData | Installed, "bin/data/song.mp3", ""},
        {"then ./data", 0, WorkingData | Installed, "=data/song.mp3", ""},
        {"then the installed copy", 0, Installed, "bin/../share/vexilor/song.mp3", ""},
        {"none at all", 0, 0, "=data/song.mp3", "bin/data, ./data and @bin/../share/vexilor)"},
        {"a missing --data", Flag | Env, Env | BesideExe | WorkingData, "flag/song.mp3", "flag (--data))"},
        {"a missing $VEXILOR_DATA", Env, BesideExe | WorkingData, "env/song.mp3", "env ($VEXILOR_DATA))"},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root;
        const std::string base = root.path() + "/";
        for (const char* folder : {"bin", "work"}) fs::create_directories(base + folder);
        std::error_code code;
        fs::create_hard_link(VEXILOR_BINARY, base + "bin/vexilor", code);
        if (code) fs::copy_file(VEXILOR_BINARY, base + "bin/vexilor");
        const struct {
            Place place;
            std::string path;
        } places[] = {{Flag, base + "flag"},
                      {Env, base + "env"},
                      {BesideExe, base + "bin/data"},
                      {WorkingData, base + "work/data"},
                      {Installed, base + "share/vexilor"}};
        for (const auto& p : places)
            if (c.existing & p.place) fs::create_directories(p.path);

        std::vector<std::string> args = {"/bin/sh",
                                         "-c",
                                         "cd \"$0\" && exec \"$@\"",
                                         base + "work",
                                         base + "bin/vexilor",
                                         "--render-frame",
                                         "10",
                                         "--size",
                                         "64x48",
                                         "--out",
                                         base + "f.png"};
        if (c.given & Flag) args.insert(args.end(), {"--data", base + "flag"});
        const ProcessResult result =
            RunProcess(args, {{"VEXILOR_DATA", c.given & Env ? base + "env" : ""}, {"DISPLAY", ""}}, root.path(), 120);

        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(fs::exists(base + "f.png"));
        const std::string chosen = c.chosen[0] == '=' ? std::string(c.chosen + 1) : base + c.chosen;
        EXPECT_EQ(SongLookedFor(result.err), chosen) << result.err;
        const std::string opening = "vexilor: no data folder found (looked at ";
        const auto at = result.err.find(opening);
        if (*c.missing) {
            ASSERT_NE(at, std::string::npos) << result.err;
            std::string said = c.missing;
            const auto mark = said.find('@');
            if (mark != std::string::npos) said.replace(mark, 1, base);
            EXPECT_EQ(result.err.substr(at + opening.size(), base.size() + said.size()), base + said) << result.err;
            EXPECT_EQ(result.err.find(opening, at + 1), std::string::npos) << "said twice: " << result.err;
        } else {
            EXPECT_EQ(at, std::string::npos) << result.err;
        }
    }
}
