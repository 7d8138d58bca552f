#pragma once
#include <string>

// --render-frame T --size WxH --out FILE.png: the frame a viewer would see at
// T seconds of music, rendered off screen. Exit code: 0, or 1 with a message.
int RenderFrameToPng(double t, int width, int height, const std::string& outPath);
