#pragma once
// The framebuffer the show draws into when it is not the window itself (scaled
// full screen, off screen): RGBA colour plus 24-bit depth and 8-bit stencil.

struct FramebufferObject {
    unsigned framebuffer = 0;
    unsigned colour = 0; // a renderbuffer, or a texture where colourTexture
    unsigned depthStencil = 0;
    bool colourTexture = false;
};

// What a framebuffer object holds besides colour, and where its colour goes.
enum FramebufferParts : unsigned {
    WithDepth = 1,       // a depth-stencil renderbuffer
    ColourInTexture = 2, // colour in a texture (a present draws it) instead of a renderbuffer
};

// Creates the buffers at the given size and leaves the framebuffer bound.
// False when the driver reports it incomplete (the buffers are kept; delete them).
bool CreateFramebufferObject(FramebufferObject& target, int width, int height, unsigned parts = WithDepth);

// Deletes whatever exists of it and zeroes the names. Does not rebind.
void DeleteFramebufferObject(FramebufferObject& target);
