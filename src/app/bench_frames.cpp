#include "app/bench_frames.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "effects/block_scene.h"
#include "platform/gl.h"
#include "platform/message.h"
#include "platform/offscreen_context.h"
#include "scenes/flights.h"
#include "scenes/tunnels.h"
#include "sequencer/frame_function.h"
#include "shell/camera.h"
#include "shell/show_state.h"

namespace {

constexpr int FramesPerSecond = 50;
// Three seconds at 50 frames per second gives 150 timed frames; with the 5 warm-up frames each
// scene and size makes 155 draws.
constexpr float BenchSeconds = 3.0f;
constexpr int WarmUpFrames = 5;

// A printed name and a draw entry with no arguments, which reads its inputs from the shared clock
// and show state.
struct BenchScene {
    const char* name;
    void (*draw)();
};

// Sets FlightLayout to 0 before every draw, so this entry uses that layout even after another
// scene has changed it.
void DrawMastFlight()
{
    FlightLayout = 0;
    DrawBlockFlight();
}

const BenchScene Scenes[] = {
    {"block-scene", DrawBlockScene}, {"box-tunnel", DrawBoxTunnel},       {"winding-tunnel", DrawWindingTunnel},
    {"mast-flight", DrawMastFlight}, {"pillar-flight", DrawPillarFlight},
};

// A 256 x 256 RGBA pattern standing in for the show's textures: busy enough
// that the texture fetches cost what real pictures cost.
unsigned MakeBenchTexture(int seed)
{
    std::string texels(256 * 256 * 4, '\0');
    uint32_t state = 2463534242u + uint32_t(seed) * 7919u;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // A 32-bit xorshift step with shifts 13, 17 and 5 feeds the green noise; the seed
            // moves the starting state by 7919 per seed, so each texture gets its own noise.
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            const size_t i = (size_t(y) * 256 + x) * 4;
            texels[i + 0] = char(((x ^ y) + seed * 40) & 0xFF);
            // Green reaches at most 254: noise is masked to 127, and (x*y)>>9 is at most 127 at x
            // = y = 255 (65025 >> 9 = 127).
            texels[i + 1] = char((state & 0x7F) + ((x * y) >> 9));
            texels[i + 2] = char((y * 2 + seed * 17) & 0xFF);
            texels[i + 3] = char(0xFF);
        }
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return name;
}

void FillTextureTable()
{
    // Image slots take seeds after the generated ones, so no two slots share a pattern.
    for (int i = 0; i < GeneratedTextureCount; ++i) textureTable.generated[i] = MakeBenchTexture(i);
    for (int i = 0; i < ImageCount; ++i) textureTable.images[i] = MakeBenchTexture(GeneratedTextureCount + i);
}

double MedianMilliseconds(const BenchScene& scene, int width, int height)
{
    ResetShow();
    displayMode.width = width;
    displayMode.height = height;
    FillTextureTable();
    TunnelTexture = textureTable.generated[0];
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    // The perspective earlier segments leave behind for the scenes that load none.
    ResizeScene();

    std::vector<double> times;
    const int frames = int(BenchSeconds * FramesPerSecond);
    for (int frame = 0; frame < WarmUpFrames + frames; ++frame) {
        // Show time advances 0.02 s per frame from 0, warm-up included, so the timed frames cover
        // 0.1 s to 3.08 s.
        demoClock.tickTime = float(frame) / FramesPerSecond;
        // The sound level cycles through eleven steps from 0.5 to 1.0; for example, frame 3 gives
        // 111 % 11 = 1, so 0.55.
        demoClock.soundLevel = 0.5f + 0.5f * float((frame * 37) % 11) / 10.0f;
        const auto start = std::chrono::steady_clock::now();
        glEnable(GL_DEPTH_TEST);
        glPushMatrix();
        scene.draw();
        glPopMatrix();
        // glFinish makes the timing include the GPU's work, not only the handing over of commands.
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        if (frame >= WarmUpFrames) times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    // This is the upper median of the 150 sorted times (index 75); the vector is never empty
    // because frames is positive.
    return times[times.size() / 2];
}

} // namespace

int BenchFrames(const std::vector<FrameSize>& requested)
{
    SetMessageBoxesEnabled(false);
    std::vector<FrameSize> sizes = requested;
    // With no --size given, three default sizes are measured.
    if (sizes.empty()) sizes = {{640, 480}, {1024, 768}, {1920, 1080}};

    for (const FrameSize& size : sizes) {
        for (const BenchScene& scene : Scenes) {
            // A fresh context per scene, as a new show would have.
            OffscreenContext context;
            std::string error;
            if (!context.create(size.width, size.height, &error)) {
                // The first context that cannot be made ends the whole run with exit code 1, after
                // any lines already printed.
                std::fprintf(stderr, "vexilor: cannot render off screen: %s\n", error.c_str());
                return 1;
            }
            const double ms = MedianMilliseconds(scene, size.width, size.height);
            std::printf("%s %dx%d %.1f\n", scene.name, size.width, size.height, ms);
            // Flushed per line so that each result appears as soon as it is measured.
            std::fflush(stdout);
            ResetBlockScene();
            ResetTunnels();
            ResetFlights();
        }
    }
    return 0;
}
