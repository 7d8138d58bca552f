#pragma once
// Frame sizes the offline products accept. Each product has one limit on a
// side, checked before any work starts.

struct FrameSize {
    int width = 0;
    int height = 0;
};

// --size for --render-frame and --bench-frames.
constexpr int MaxRenderSide = 16384;
// --capture: ffmpeg's encoders and the PNG frames.
constexpr int MaxCaptureSide = 8192;
// One frame of a contact sheet.
constexpr int MaxSheetFrameSide = 4096;
// --fps for --capture.
constexpr int MaxCaptureFps = 1000;
