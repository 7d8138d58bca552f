#pragma once
// What the capture tests need around the program: fresh folders, PNGs read
// back, ffprobe's view of a video, and a data folder that has a song.
#include <cstdint>
#include <string>
#include <vector>

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // top-down, 3 bytes a pixel
    const uint8_t* at(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

// An empty folder under the test output folder, named after name.
std::string FreshFolder(const std::string& name);
bool ReadPng(const std::string& path, Image* image);
// ffprobe's -show_entries output for one stream kind ("v:0", "a:0"), or "" if absent.
std::string Probe(const std::string& file, const std::string& stream, const std::string& entries);
bool HaveFfmpeg();
// The default data pack, or (when it has no song) a folder with links to its
// files and a generated song, so that videos get a sound track either way.
std::string DataFolderWithSong();
