#pragma once
// The song: "song.mp3" from the data folder, decoded and handed to the show
// clock, which plays it and reads its position and level.

// Opens "song.mp3" in the data folder for the show clock. A missing or bad
// song leaves the clock silent, running at the same rate, with level 0.
bool StartMusic();

// The song stops where it is heard: the show clock holds there. A held clock
// (off screen) stays as it is, and the song stays readable.
void FreeMusic();
