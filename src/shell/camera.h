#pragma once
// Perspective and view from the shared Camera; viewport from DisplayMode.

// Projection: gluPerspective(fovY, 4/3, 0.2, 1000); modelview: gluLookAt(eye, target, up y).
// Leaves GL_MODELVIEW current.
void SetProjectionAndCamera();

// Viewport over the whole DisplayMode, then SetProjectionAndCamera().
void ResizeScene();
