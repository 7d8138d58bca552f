/*
 * Decodes the song at most once per unchanged file, hands the decoded samples to the show clock,
 * and on release pauses that clock. LoadSong keeps a single cache entry keyed on path, size and
 * modification time, so calling it again for the same file reuses the samples without decoding.
 */
#include "loader/music_channel.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "loader/data_paths.h"
#include "platform/file_status.h"
#include "platform/song_decoder.h"
#include "shell/show_clock.h"

namespace {
// The last decoded song, kept so that offline renders in one process decode it once.
struct DecodedSong {
    std::string path;
    uint64_t size = 0;
    int64_t modified = 0;
    std::shared_ptr<const SongPcm> pcm;
};
DecodedSong lastDecoded;

std::shared_ptr<const SongPcm> LoadSong(const std::string& path)
{
    const FileStatus file = FileStatusOf(path);
    // A file replaced in place changes its size or modification time and is decoded again; only
    // the last successful decode is kept.
    if (file.exists && lastDecoded.pcm && lastDecoded.path == path && lastDecoded.size == file.size &&
        lastDecoded.modified == file.modified)
        return lastDecoded.pcm;
    auto pcm = std::make_shared<SongPcm>();
    std::string error, notice;
    if (!file.exists) {
        error = path + ": " + file.reason;
    } else if (DecodeSong(path, pcm.get(), &error, &notice)) {
        if (!notice.empty()) std::fprintf(stderr, "vexilor: %s\n", notice.c_str());
        lastDecoded = {path, file.size, file.modified, pcm};
        return pcm;
    }
    // A missing file and a failed decode both end here with nullptr, which StartMusic hands to the
    // clock and reports as false.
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
    // Only the clock is paused, so the cached samples stay in lastDecoded.
    PauseShowClock();
}
