#pragma once
// What the capture tests need around the program: ffprobe's view of a video
// and a data folder that has a song.
#include <string>

// ffprobe's -show_entries output for one stream kind ("v:0", "a:0"), or "" if absent.
std::string Probe(const std::string& file, const std::string& stream, const std::string& entries);
bool HaveFfmpeg();
// The default data pack, or (when it has no song) a folder with links to its
// files and a generated song, so that videos get a sound track either way.
std::string DataFolderWithSong();
