#pragma once
// Frame sizes the offline products accept. Each product has one limit on a
// side, checked before any work starts.

struct FrameSize {
    int width = 0;
    int height = 0;
};

// --size for --render-frame and --bench-frames: a frame of 8192 x 8192 already
// needs about 1.9 GB while it is rendered and written (16384 needed 7 GB).
constexpr int MaxRenderSide = 8192;
// --capture: ffmpeg's encoders and the PNG frames.
constexpr int MaxCaptureSide = 8192;
// One frame of a contact sheet.
constexpr int MaxSheetFrameSide = 4096;
// --fps for --capture.
constexpr int MaxCaptureFps = 1000;
