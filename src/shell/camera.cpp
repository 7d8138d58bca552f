/*
 * Loads the projection and view matrices from the shared camera, and sets the viewport to the
 * display mode.
 */
#include "shell/camera.h"

#include "platform/gl.h"
#include "shell/show_state.h"

void SetProjectionAndCamera()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect is fixed at 4:3, whatever the viewport's shape.
    gluPerspective(camera.fovY, 1.3333333333333333, 0.2, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(camera.eye[0], camera.eye[1], camera.eye[2], camera.target[0], camera.target[1], camera.target[2], 0.0,
              1.0, 0.0);
}

void ResizeScene()
{
    glViewport(0, 0, displayMode.width, displayMode.height);
    // The matrices are reloaded after every viewport change, so camera.fovY is re-read here.
    SetProjectionAndCamera();
}
