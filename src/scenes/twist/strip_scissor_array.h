#pragma once
// Draws whole quads, each through the scissor box of its own strip, sixteen
// strips per scissor change: the driver's scissor array, with every quad's
// viewport slot picked by a pass-through vertex shader. The fragments go
// through the fixed-function stages as before, so the picture is the one a
// scissor change per strip gives. Needs viewport arrays and a vertex shader
// that can pick the viewport; without them, one scissor change per strip.
#include <vector>

#include "scenes/twist/strip_batch.h"

// The program lives as long as its context; nothing deletes it.
class StripScissorArray {
public:
    // Compiles the shader on the current context; false where the driver
    // lacks what it needs (then Draw changes the scissor per strip).
    bool create();
    bool ready() const { return program != 0 && slotAttribute >= 0; }
    // Forgets the program (its context is gone).
    void forget();

    // Draws `runs` of `quads` (client arrays: vertex, texture coordinate and
    // fog coordinate already enabled and pointing at `quads`), each run
    // through the scissor box of its strip of a width x height window. The
    // scissor test is on during the call and off after it; the viewport and
    // scissor slots other than 0 are put back to the window.
    void draw(const StripVertices& quads, const std::vector<StripBatch::Run>& runs, int width, int height);

private:
    unsigned program = 0;
    int slotAttribute = -1;
    std::vector<float> slots;
};
