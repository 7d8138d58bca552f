#pragma once
// The scanline twist without a scissor change per strip: every strip's boxes
// are transformed on the CPU, clipped to the strip's rows in clip space and
// gathered into one vertex array per texture, drawn with identity matrices.
// The eye-plane distance goes along as a fog coordinate, so the fog is the one
// the driver would have computed from the vertices' depth.
//
// Faces that reach behind the near plane are left whole: the driver clips them
// against the near plane itself, and its interpolation over the clipped face
// can't be reproduced from other triangles, so they are drawn strip by strip
// through the scissor, as the plain loop draws them.
#include <vector>

struct TwistBox {
    float centre[3];
    float half[3];
    float repeatS, repeatT;
    unsigned texture;
};

// Clip-space vertices: x, y, z, w; s, t; fog coordinate.
struct StripVertices {
    std::vector<float> positions;
    std::vector<float> texCoords;
    std::vector<float> fogCoords;
    int count() const { return int(fogCoords.size()); }
    void clear();
};

struct StripBatch {
    // Vertices [first, first + count) drawn with one texture; strip is the
    // scissor strip (1..StripCount) a near-cut run is drawn through.
    struct Run {
        unsigned texture;
        int first;
        int count;
        int strip;
    };
    StripVertices triangles;      // clipped to their strips' rows
    std::vector<Run> runs;        // one per texture, in the order the boxes first use it
    StripVertices nearCut;        // whole faces, four corners each, for GL_QUADS
    std::vector<Run> nearCutRuns; // in run order, then strip order
};

// What the strips are drawn through: the modelview at the strip loop (before
// the per-strip turn), the projection, and the window rows of the viewport.
struct TwistView {
    float modelview[16];  // column-major, as glGetFloatv gives it
    float projection[16]; // column-major
    int viewportY = 0;
    int viewportHeight = 0;
};

// Fills `batch` with strips 1..StripCount of a window `height` rows high,
// each strip turned by StripTwistDegrees(i, phase) about y. Faces turned away
// from the eye are dropped where the box's front hides them: always for a box
// entirely in front of the near plane, and for any box too far from the eye
// for the near plane to cut into it where it can be seen. Faces that reach
// behind the near plane go to nearCut, the rest, cut to their strips' rows,
// to triangles.
void BuildStripBatch(const TwistBox* boxes, int boxCount, const TwistView& view, float phase, int height,
                     StripBatch& batch);
