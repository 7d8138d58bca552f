/*
 * Helpers that let capture tests inspect a video through ffprobe and find a data folder with a
 * song. When the default pack has none, a temporary folder of links gets a generated one.
 */
#include "support/capture_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/child_process.h"
#include "support/gl_fixture.h"

namespace fs = std::filesystem;

std::string Probe(const std::string& file, const std::string& stream, const std::string& entries)
{
    const std::string command = "ffprobe -v error -count_frames -select_streams " + stream +
                                " -show_entries stream=" + entries + " -of csv=p=0 '" + file + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    // A failed popen looks the same as an absent stream: both give an empty string.
    if (!pipe) return "";
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

bool HaveFfmpeg()
{
    return !FindOnPath("ffmpeg").empty() && !FindOnPath("ffprobe").empty();
}

std::string DataFolderWithSong()
{
    const fs::path pack = DefaultDataFolder();
    if (fs::exists(pack / "song.mp3")) return pack.string();
    const fs::path folder = fs::path(testing::TempDir()) / "vexilor_capture_data";
    // A folder filled by an earlier call is reused, so the song is generated only once per temp
    // dir.
    if (fs::exists(folder / "song.mp3")) return folder.string();
    fs::create_directories(folder);
    std::error_code ignored;
    // Link errors are ignored, so links that already exist do not stop the loop.
    for (const auto& entry : fs::directory_iterator(pack, ignored))
        fs::create_symlink(entry.path(), folder / entry.path().filename(), ignored);
    const std::string command = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
                                "sine=frequency=440:duration=200 -ac 2 -ar 44100 -c:a libmp3lame '" +
                                (folder / "song.mp3").string() + "'";
    // If ffmpeg fails, the pack itself is returned even though it has no song.
    if (std::system(command.c_str()) != 0) return pack.string();
    return folder.string();
}
