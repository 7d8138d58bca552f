#pragma once
// Full-window textured quads (the picture layers, the feedback pass) through
// a small shader of their own. It computes what the fixed-function stage
// computes for them (texel times colour, or the colour alone) and nothing
// else: no projective texture lookup and no fog, which Mesa's software
// renderer otherwise pays for at every pixel. At eye depth 0 exponential fog
// leaves every colour as it is, so the picture is the same.

// Binds the shader for a quad about to be drawn flat at eye depth 0 (an
// orthographic set-up with an identity modelview) if it gives the
// fixed-function picture under the current state (texture environment,
// texture coordinate generation, fog, the bound program and texture); true if
// it did. Off (SetLayerProgramUsed) or unusable, the quad is drawn the plain way.
bool BindLayerProgram();
// Unbinds what BindLayerProgram bound.
void UnbindLayerProgram();

// On by default; off draws every such quad through the fixed-function stage,
// the reference that comparisons check against.
void SetLayerProgramUsed(bool used);
// Forgets the programs (for a new context).
void ResetLayerProgram();
// Quads drawn through the shader so far in this process.
int LayerProgramQuadCount();
