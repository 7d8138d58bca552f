/*
 * Draws each of the show's thirteen segments as one whole frame for music time t. Each segment
 * clears the frame, draws a 3D scene, or does both, then layers pictures, scroll overlays and
 * white veils between Begin2D and End2D, switching blend modes as it goes. Time windows and image
 * numbers come from per-segment constants, and demoClock.soundLevel scales alphas, colours and
 * offsets. The only state kept from frame to frame is beatImage, which Segment2 updates and
 * ResetSegments restores. Segment4 and Segment10 set camera.fovY and TunnelTexture each frame
 * before drawing the tunnel.
 */
#include "sequencer/segments.h"

#include "effects/block_scene.h"
#include "platform/gl.h"
#include "scenes/flights.h"
#include "scenes/tunnels.h"
#include "sequencer/overlay_kit.h"
#include "sequencer/segment_timing.h"
#include "shell/show_state.h"

namespace {
// Kept between frames. Segment2 shows the last image any beat window picked, so the picture holds
// steady between windows.
int beatImage = segment2::FirstImage;

void ClearFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// t is widened to double and compared with a strict less-than, so a time equal to the bound does
// not count as before it.
bool Before(float t, double bound)
{
    return static_cast<double>(t) < bound;
}

// Time since a segment began, rounded to single precision like t itself.
float Since(float t, double start)
{
    // The difference is taken in double precision, because t is promoted, and only then rounded to
    // float.
    return static_cast<float>(t - start);
}

// The picture drifting right and widening (fades in over 20.718 s).
void DrawDriftLayer(float u)
{
    // Alpha grows linearly with u, at the rate DriftLayerFade.
    DrawImageStretched(DriftLayerImage, u, 0.0f, 5.0f * u, 0.0f, 1.0f, 1.0f, 1.0f, u * DriftLayerFade);
}

// The red picture drifting left and narrowing, at the given alpha.
void DrawRedLayer(float u, float alpha)
{
    DrawImageStretched(RedLayerImage, -u, 0.0f, 150.0f - 3.0f * u, 0.0f, 1.0f, 0.0f, 0.0f, alpha);
}

void DrawFullImage(int image)
{
    DrawImage(image, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
}
}

// Segment1 starts at 0, so t is already the time since it began. In scroll windows only the
// overlay is drawn. Below LayersBelow the base picture gets the drift and red layers, and after
// that the frame stays cleared.
void Segment1(float t)
{
    ClearFrame();
    Begin2D();
    if (InAnyWindow(t, segment1::ScrollWindows)) {
        DrawScrollOverlay(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    } else if (Before(t, segment1::LayersBelow)) {
        DrawFullImage(segment1::BaseImage);
        DrawDriftLayer(t);
        DrawRedLayer(t, t * RedLayerFade);
    }
    End2D();
}

void Segment2(float t, float rawLevel)
{
    // The kick comes from the clock's sound level, not from rawLevel.
    const int kick = Segment2Kick(t, demoClock.soundLevel);
    // A zero result, meaning no beat window, leaves the previously chosen image in place.
    if (const int image = BeatImageWindowAt(t)) beatImage = image;

    // From TunnelFrom on, the box tunnel replaces the clear, and the beat image is screen-blended
    // over it, offset by the kick.
    const bool tunnel = !Before(t, segment2::TunnelFrom);
    if (tunnel)
        DrawBoxTunnel();
    else
        ClearFrame();

    Begin2D();
    if (!tunnel) {
        // The louder the music, the more transparent: down to 0.5 at full level.
        DrawImage(segment2::FirstImage, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f - rawLevel / segment2::LevelTransparency);
    } else {
        UseScreenBlend();
        DrawImageStretched(beatImage, static_cast<float>(kick), 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    End2D();
}

void Segment3(float t)
{
    DrawBlockScene();
    Begin2D();
    UseScreenBlend();
    DrawFullImage(segment3::Image);
    // The fade-out test comes first. Between VeilInBelow and VeilOutFrom no veil is drawn.
    if (!Before(t, segment3::VeilOutFrom))
        DrawWhiteVeil(FadeUp(t, segment3::VeilOutFrom, VeilFade));
    else if (Before(t, segment3::VeilInBelow))
        DrawWhiteVeil(FadeDown(t, segment3::Start, VeilFade));
    End2D();
}

void Segment4(float t)
{
    ClearFrame();
    // Flash windows return early and skip the camera set-up and the tunnel entirely.
    if (InAnyWindow(t, segment4::FlashWindows)) {
        Begin2D();
        DrawFullImage(segment4::FlashImage);
        DrawScrollOverlay(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, segment4::ScrollAlpha);
        End2D();
        return;
    }
    camera.fovY = segment4::FieldOfView;
    // The texture constant counts from 1, so the index into generated is one less.
    TunnelTexture = textureTable.generated[segment4::TunnelTexture - 1];
    DrawWindingTunnel();
    // The offset is a fixed amount inside kick windows and 0 outside them.
    const float kick = InAnyWindow(t, segment4::KickWindows) ? segment4::Kick : 0.0f;
    Begin2D();
    // The picture's alpha follows the sound level directly.
    DrawImageStretched(segment4::TunnelImage, kick, 0.0f, kick, 0.0f, 1.0f, 1.0f, 1.0f, demoClock.soundLevel);
    End2D();
}

void Segment5(float t)
{
    ClearFrame();
    Begin2D();
    UseScreenBlend();
    // An orange tint whose alpha is the sound level, drawn under the segment's picture.
    DrawTintLayer(1.0f, 0.2f, 0.0f, demoClock.soundLevel);
    DrawFullImage(segment5::Image);
    if (InAnyWindow(t, segment5::ScrollWindows)) DrawScrollOverlay(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, segment5::ScrollAlpha);
    // The fade-in is complete at 85.209 s; until 86.4 s the veil's alpha is
    // negative and GL clamps it to nothing.
    if (!Before(t, segment5::VeilOutFrom))
        DrawWhiteVeil(FadeUp(t, segment5::VeilOutFrom, VeilFade));
    else if (Before(t, segment5::VeilInBelow))
        DrawWhiteVeil(FadeDown(t, segment5::Start, VeilFade));
    End2D();
}

void Segment6(float t)
{
    // During flight windows only the block flight shows. The Begin2D/End2D pair just sets screen
    // blending, and no picture is drawn.
    if (InAnyWindow(t, segment6::FlightWindows)) {
        ClearFrame();
        DrawBlockFlight();
        Begin2D();
        UseScreenBlend();
        End2D();
        return;
    }
    DrawBlockScene();
    Begin2D();
    UseScreenBlend();
    if (InAnyWindow(t, segment6::ScrollWindows)) DrawScrollOverlay(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, segment6::ScrollAlpha);
    const float zoom = InAnyWindow(t, segment6::ZoomWindows) ? segment6::Zoom : 0.0f;
    // Maps the level into alpha: a level of 0 gives 0.5, and a level of 1 gives 1.0.
    const float alpha = (demoClock.soundLevel + 1.0f) * 0.5f;
    DrawImageStretched(segment6::Image, 0.0f, 0.0f, zoom, zoom, 1.0f, 1.0f, 1.0f, alpha);
    End2D();
}

void Segment7(float t)
{
    ClearFrame();
    const bool second = InAnyWindow(t, segment7::SecondLayoutWindows);
    // Assigned every frame, so a layout from an earlier frame or segment never carries over.
    FlightLayout = second ? segment7::WindowLayout : segment7::OtherLayout;
    DrawBlockFlight();
    Begin2D();
    UseScreenBlend();
    if (second) {
        DrawFullImage(segment7::WindowImage);
    } else {
        const float zoom = InAnyWindow(t, segment7::ZoomWindows) ? segment7::Zoom : 0.0f;
        DrawImageStretched(segment7::OtherImage, 0.0f, 0.0f, zoom, zoom, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    End2D();
}

void Segment8(float t)
{
    ClearFrame();
    Begin2D();
    DrawImageStretched(segment8::Image, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, demoClock.soundLevel);
    // This segment only fades out and has no fade-in veil.
    if (!Before(t, segment8::VeilOutFrom)) DrawWhiteVeil(FadeUp(t, segment8::VeilOutFrom, VeilFade));
    End2D();
}

void Segment9(float t)
{
    ClearFrame();
    DrawPillarFlight();
    Begin2D();
    UseScreenBlend();
    DrawImageStretched(segment9::BaseImage, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    // A null step means no step image at this time. The image's offset scales with the sound level
    // by the step's factor.
    if (const ImageStep* step = PillarStepAt(t))
        DrawImage(step->image, step->factor * demoClock.soundLevel, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    End2D();
}

void Segment10(float t)
{
    ClearFrame();
    camera.fovY = segment10::FieldOfView;
    TunnelTexture = textureTable.generated[segment10::TunnelTexture - 1];
    DrawWindingTunnel();
    Begin2D();
    UseScreenBlend();
    DrawFullImage(segment10::Image);
    // There is no lower bound here. Before VeilOutFrom, the fading-down veil from the segment's
    // start is always drawn.
    if (!Before(t, segment10::VeilOutFrom))
        DrawWhiteVeil(FadeUp(t, segment10::VeilOutFrom, VeilFade));
    else
        DrawWhiteVeil(FadeDown(t, segment10::Start, VeilFade));
    End2D();
}

// t is unused. The picture moves and brightens with the sound level alone.
void Segment11(float)
{
    DrawBlockScene();
    Begin2D();
    UseScreenBlend();
    const float level = demoClock.soundLevel;
    // Used as colour and alpha alike: a level of 0 gives half grey at half alpha, and a level of 1
    // gives full.
    const float c = (level + 1.0f) * 0.5f;
    DrawImageStretched(segment11::Image, segment11::Sway * level, 0.0f, segment11::Sway, 0.0f, c, c, c, c);
    End2D();
}

void Segment12(float t)
{
    ClearFrame();
    Begin2D();
    UseScreenBlend();
    DrawFullImage(segment12::BaseImage);
    const float level = demoClock.soundLevel;
    // The colour and alpha are all the level, so the overlay vanishes in silence.
    DrawScrollOverlay(0.0f, 0.0f, level, level, level, level);

    // The drift and red layers use alpha blending, unlike the screen-blended pictures around them.
    UseAlphaBlend();
    // Measured from Segment12's start, so the drift and red layers replay Segment1's motion from
    // zero.
    const float u = Since(t, segment12::Start);
    DrawDriftLayer(u);
    DrawRedLayer(u, u * RedLayerFade);

    // The strict test means e starts near 0 just after BrightenAbove and grows by BrightenRate for
    // each second past it.
    if (static_cast<double>(t) > segment12::BrightenAbove) {
        UseScreenBlend();
        const float e = static_cast<float>(t - segment12::BrightenAbove) * segment12::BrightenRate;
        DrawImage(segment12::LastImage, 0.0f, 0.0f, e, e, e, e);
    }
    End2D();
}

void Segment13(float t)
{
    ClearFrame();
    Begin2D();
    UseAlphaBlend();
    const float v = Since(t, segment13::Start);
    // u keeps counting from Segment12's start, so the red layer goes on drifting without a jump.
    // v, counted from this segment's start, drives the fade-outs.
    const float u = Since(t, segment12::Start);
    DrawRedLayer(u, 1.0f - v * segment13::RedLayerFadeOut);

    UseScreenBlend();
    // Image 17 darkens to nothing exactly when the show stops, at 195.5 s.
    const float c = 1.0f - v * segment13::LastImageFadeOut;
    DrawImage(segment12::LastImage, 0.0f, 0.0f, c, c, c, c);
    End2D();
}

// Called to start over, so the next Segment2 frame begins from the first image.
void ResetSegments()
{
    beatImage = segment2::FirstImage;
}
