#pragma once
// Start-up: synthesise the nine textures and load the 28 pictures behind a
// progress bar, start the music, then set loadingComplete.
#include <cstdint>
#include <vector>

// False when the viewer asked the show to end (ShowStopRequested, asked
// after every step of the synthesis and before every picture): the loading
// stops there, leaving loadingComplete unset and the music unstarted.
bool RunStartupLoading();

// The texture machine's progress function: the bar's orange part grows from
// the left to `fraction` of the track, then the frame is presented.
void ShowSynthesisProgress(float fraction);

// After each picture: the orange part (what remains to load) starts at
// `fraction` of the track and runs to its right end; then the frame is presented.
void ShowImageProgress(float fraction);

// The machine's 0x00RRGGBB words turned in place into bytes red, green, blue,
// alpha 128, ready for a GL_RGBA upload.
void ConvertGeneratedPixels(std::vector<uint32_t>& pixels);
