/*
 * Helpers for the capture tests, plus one test of FindOnPath. FreshFolder gives an emptied scratch
 * folder under the test temp directory. ReadPng loads a PNG as packed RGB through stb_image. Probe
 * asks ffprobe about one stream through a pipe. DataFolderWithSong returns a data folder holding
 * song.mp3 whenever one can be found or made.
 */
#include "support/capture_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "platform/child_process.h"
#include "support/gl_fixture.h"

namespace fs = std::filesystem;

std::string FreshFolder(const std::string& name)
{
    // The fixed prefix keeps these folders apart from others in TempDir, and removing the folder
    // first means nothing left from an earlier run is seen.
    const fs::path folder = fs::path(testing::TempDir()) / ("vexilor_capture_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

bool ReadPng(const std::string& path, Image* image)
{
    int channels = 0;
    // Asking for 3 channels makes stb convert grey or RGBA files to RGB, so rgb always holds 3
    // bytes per pixel; channels only receives the file's own count.
    stbi_uc* pixels = stbi_load(path.c_str(), &image->width, &image->height, &channels, 3);
    if (!pixels) return false;
    // Casting to size_t before multiplying keeps the byte count out of int arithmetic.
    image->rgb.assign(pixels, pixels + static_cast<size_t>(image->width) * image->height * 3);
    stbi_image_free(pixels);
    return true;
}

std::string Probe(const std::string& file, const std::string& stream, const std::string& entries)
{
    // The -count_frames flag makes ffprobe decode the stream so frame counts are real, and csv=p=0
    // prints only the values, comma-separated when several entries are asked for.
    const std::string command = "ffprobe -v error -count_frames -select_streams " + stream +
                                " -show_entries stream=" + entries + " -of csv=p=0 '" + file + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    // A pipe that cannot be opened gives the same empty answer as a probe that printed nothing.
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
    // The default data folder is used as it is when it already has the song.
    const fs::path pack = DefaultDataFolder();
    if (fs::exists(pack / "song.mp3")) return pack.string();
    const fs::path folder = fs::path(testing::TempDir()) / "vexilor_capture_data";
    if (fs::exists(folder / "song.mp3")) return folder.string();
    fs::create_directories(folder);
    // The error_code overloads keep a missing pack folder or an already existing link from
    // throwing; such failures are skipped.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(pack, ignored))
        fs::create_symlink(entry.path(), folder / entry.path().filename(), ignored);
    // A 200-second 440 Hz tone, stereo at 44100 Hz, is encoded as song.mp3 beside the links to the
    // pack's other files.
    const std::string command = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
                                "sine=frequency=440:duration=200 -ac 2 -ar 44100 -c:a libmp3lame '" +
                                (folder / "song.mp3").string() + "'";
    // If encoding fails, the pack folder is returned even though it lacks the song.
    if (std::system(command.c_str()) != 0) return pack.string();
    return folder.string();
}

// The first executable of that name along PATH: a plain file without
// execute permission or a folder of that name earlier on PATH is passed over.
TEST(FfmpegLookup, FindOnPathFindsOnlyExecutables)
{
    const fs::path root = FreshFolder("path_lookup");
    // plain gets a non-executable encoder, folder gets a directory named encoder, tool gets an
    // executable one, and empty gets none.
    for (const char* folder : {"plain", "folder", "tool", "empty"}) fs::create_directories(root / folder);
    std::ofstream(root / "plain" / "encoder") << "#!/bin/sh\n";
    fs::permissions(root / "plain" / "encoder", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(root / "folder" / "encoder");
    std::ofstream(root / "tool" / "encoder") << "#!/bin/sh\n";
    fs::permissions(root / "tool" / "encoder", fs::perms::owner_all);
    const std::string plain = (root / "plain").string(), folder = (root / "folder").string(),
                      tool = (root / "tool").string(), empty = (root / "empty").string();

    // PATH is saved so each case can replace it and then put it back.
    const char* saved = std::getenv("PATH");
    const std::string savedPath = saved ? saved : "";
    const struct {
        std::string path, name, found;
    } cases[] = {
        {savedPath, "sh", "*"}, // found somewhere on the system's PATH
        {savedPath, "vexilor-no-such-program", ""},
        {plain + ":" + folder + ":" + tool, "encoder", tool + "/encoder"},
        {plain + ":" + folder + ":" + empty, "encoder", ""},
        {tool + ":" + plain, "encoder", tool + "/encoder"},
    };
    for (const auto& c : cases) {
        // PATH is restored right after the lookup, before any check, so later cases and tests see
        // the original value.
        setenv("PATH", c.path.c_str(), 1);
        const std::string found = FindOnPath(c.name);
        setenv("PATH", savedPath.c_str(), 1);
        // A "*" means any non-empty result is accepted, since where sh lives differs between
        // systems.
        if (c.found == "*") {
            EXPECT_FALSE(found.empty()) << c.name;
        } else {
            EXPECT_EQ(found, c.found) << c.name << " on " << c.path;
        }
    }
}
