#pragma once
// The shared records of the show. Plain globals read and written by the
// segments, scenes and loaders; ResetShowState() returns them to their
// start-of-process values so one process can load and render more than once.
#include <cstdint>

struct DisplayMode {
    int width = 640;
    int height = 480;
    bool fullscreen = false;
    int desktopWidth = 0;
    int desktopHeight = 0;
};

struct Camera {
    float eye[3] = {0.0f, 0.0f, 0.0f};
    float target[3] = {0.0f, 0.0f, 0.0f};
    float fovY = 100.0f;
};

struct DemoClock {
    float musicTime = 0.0f;
    float tickTime = 0.0f;
    float soundLevel = 0.0f;
};

constexpr int GeneratedTextureCount = 9;
constexpr int ImageCount = 28;

// OpenGL texture names. generated[N-1] is generated texture N; images[NN-1] is image NN.
struct TextureTable {
    unsigned generated[GeneratedTextureCount] = {};
    unsigned images[ImageCount] = {};
};

extern DisplayMode displayMode;
extern Camera camera;
extern DemoClock demoClock;
extern TextureTable textureTable;
extern bool loadingComplete;
extern unsigned TunnelTexture; // GL texture the winding tunnel draws with
extern int FlightLayout;       // 0, 1 or 2: the mast's placement

void ResetShowState();
