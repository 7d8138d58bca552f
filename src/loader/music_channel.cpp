#include "loader/music_channel.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "loader/data_paths.h"
#include "platform/music_player.h"
#include "base/song_pcm.h"
#include "platform/song_decoder.h"

namespace {
MusicClock musicClock = MusicClock::Live;
double virtualSeconds = 0.0;
std::unique_ptr<MusicPlayer> player;
std::shared_ptr<const SongPcm> song;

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

uint64_t SongBytes()
{
    return song ? song->frames() * BytesPerFrame : 0;
}
}

void SetMusicClock(MusicClock clock)
{
    player.reset();
    musicClock = clock;
}

void SetVirtualMusicTime(double seconds)
{
    virtualSeconds = seconds;
}

bool StartMusic()
{
    player.reset();
    song = LoadSong(ResolveDataPath("data/song.mp3"));
    if (musicClock == MusicClock::Live) PlayMusicFrom(0.0);
    return song != nullptr;
}

void PlayMusicFrom(double seconds)
{
    musicClock = MusicClock::Live;
    // The audio output must open for the song to be heard; without it the
    // position still advances at the same rate.
    player = std::make_unique<MusicPlayer>();
    std::string error;
    if (!player->play(song, BytesAtSeconds(seconds), &error) && song)
        std::fprintf(stderr, "vexilor: %s; the show runs without sound\n", error.c_str());
}

uint64_t MusicPosition()
{
    if (musicClock == MusicClock::Virtual) return LoopedPosition(0, BytesAtSeconds(virtualSeconds), SongBytes());
    return player ? player->position() : 0;
}

uint32_t MusicLevel()
{
    if (musicClock == MusicClock::Virtual) return song ? LeftPeakBefore(*song, MusicPosition()) : 0;
    return player ? player->level() : 0;
}

void FreeMusic()
{
    // Offline renders go on drawing after the show's end: the decoded song stays.
    if (musicClock == MusicClock::Live && player) player->stop();
}
