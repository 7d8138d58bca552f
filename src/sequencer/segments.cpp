#include "sequencer/segments.h"

#include "shell/gl.h"

namespace {
void ClearFrame()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}
}

void Segment1(float) { ClearFrame(); }
void Segment2(float, float) { ClearFrame(); }
void Segment3(float) { ClearFrame(); }
void Segment4(float) { ClearFrame(); }
void Segment5(float) { ClearFrame(); }
void Segment6(float) { ClearFrame(); }
void Segment7(float) { ClearFrame(); }
void Segment8(float) { ClearFrame(); }
void Segment9(float) { ClearFrame(); }
void Segment10(float) { ClearFrame(); }
void Segment11(float) { ClearFrame(); }
void Segment12(float) { ClearFrame(); }
void Segment13(float) { ClearFrame(); }

void ResetSegments() {}
