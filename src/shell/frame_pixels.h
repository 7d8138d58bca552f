#pragma once
// Frames drawn only for the state they leave behind (a seek's preparation):
// their pixels are thrown away before they cost anything, where the driver
// can (OpenGL 3.0's rasterizer discard, which also skips clears), except the
// block scene's feedback picture when it must last. Where the driver cannot,
// such frames are drawn in full, to the same effect.

enum class FramePixels {
    Shown,        // an ordinary frame
    FeedbackOnly, // only the block scene's feedback picture is drawn
    None,         // nothing is drawn; the GL state changes as in a drawn frame
};

// For the frames from now on; back to Shown after an unseen frame.
void SetFramePixels(FramePixels pixels);

// Whether the frame being drawn is an ordinary, shown one.
bool FramePixelsShown();

// The block scene's feedback pass keeps its picture in a texture that later
// frames read: it draws unless the frame keeps no pixels at all. Bracket the
// drawing of that picture, up to its copy into the texture, with these two.
void BeginFeedbackPixels();
void EndFeedbackPixels();
