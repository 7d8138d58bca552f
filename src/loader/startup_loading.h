#pragma once
// Start-up: synthesise the nine textures and load the 28 pictures behind a
// progress bar, start the music, then set loadingComplete.

void RunStartupLoading();
