#pragma once
// A debugging aid for test runs (VEXILOR_CHECK_GL): when switched on, every
// OpenGL error a frame raised is reported on stderr as
// "vexilor: OpenGL error 0x0502 in the frame at 12.34 s".

// Off until switched on.
void SetFrameGlChecks(bool enabled);

// Drains glGetError after a frame; returns how many errors were reported
// (always 0 when checking is off, without calling GL).
int CheckFrameGlErrors(float musicTime);
