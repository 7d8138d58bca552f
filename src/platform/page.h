#pragma once
// The web page the show runs in, in the web build: what the show tells the
// page's own script. Elsewhere there is no page and these do nothing.
#include <cstdint>
#include <string>
#include <vector>

// True in the web build.
bool InPage();

// The show's state for the page (window.vexilorState): `state` one of
// "chooser", "loading", "playing", "paused", "ended", with the show clock's
// music time in seconds and the loading's progress in 0..1. "ended" also
// leaves full screen and shows "the end".
void PublishShowState(const char* state, double musicTime, double loading);

// Puts a width x height picture (top-down RGBA) on the page's canvas at its
// top-left corner, the canvas as large as the picture, and marks the page
// "frame ready" (the title).
void ShowPictureOnPage(int width, int height, const std::vector<uint8_t>& rgba);

// Hands the file at `path` (written by the show) to the browser as a
// download under its own name.
void OfferDownload(const std::string& path);
