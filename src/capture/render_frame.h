#pragma once
#include <string>

// --render-frame T --size WxH --out FILE.png: the frame a viewer would see at
// T seconds of music, rendered off screen. Exit code: 0, or 1 with a message.
int RenderFrameToPng(double t, int width, int height, const std::string& outPath);

// The same frame, rendered the same way, put on the page instead of into a
// file (the web build's frame mode). Exit code: 0, or 1 with a message.
int RenderFrameToPage(double t, int width, int height);
