#include "loader/music_channel.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "loader/data_paths.h"
#include "platform/song_decoder.h"
#include "shell/show_clock.h"

namespace {
// The last decoded song, kept so that offline renders in one process decode it once.
struct DecodedSong {
    std::string path;
    off_t size = -1;
    time_t modified = 0;
    std::shared_ptr<const SongPcm> pcm;
};
DecodedSong lastDecoded;

std::shared_ptr<const SongPcm> LoadSong(const std::string& path)
{
    struct stat info {};
    const bool found = stat(path.c_str(), &info) == 0;
    const int statError = errno;
    if (found && lastDecoded.pcm && lastDecoded.path == path && lastDecoded.size == info.st_size &&
        lastDecoded.modified == info.st_mtime)
        return lastDecoded.pcm;
    auto pcm = std::make_shared<SongPcm>();
    std::string error, notice;
    if (!found) {
        error = path + ": " + std::strerror(statError);
    } else if (DecodeSong(path, pcm.get(), &error, &notice)) {
        if (!notice.empty()) std::fprintf(stderr, "vexilor: %s\n", notice.c_str());
        lastDecoded = {path, info.st_size, info.st_mtime, pcm};
        return pcm;
    }
    std::fprintf(stderr, "vexilor: the song cannot be played (%s); the show runs on a silent clock\n", error.c_str());
    return nullptr;
}
}

bool StartMusic()
{
    const std::shared_ptr<const SongPcm> song = LoadSong(ResolveDataPath("data/song.mp3"));
    SetShowClockSong(song);
    return song != nullptr;
}

void FreeMusic()
{
    PauseShowClock();
}
