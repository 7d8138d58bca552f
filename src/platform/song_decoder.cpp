#include "platform/song_decoder.h"

bool DecodeSong(const std::string&, SongPcm*, std::string* error)
{
    if (error) *error = "song decoding is not built yet";
    return false;
}
