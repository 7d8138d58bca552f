#pragma once
#ifdef VEXILOR_GL_ES
// OpenGL ES 3.0 (WebGL 2) under the show's own GL layer, which gives the
// drawing code the same OpenGL 1.1 and GLU names (platform/gl_es/gl_es.h).
#include "platform/gl_es/gl_es.h"
#else
// Legacy OpenGL 1.1 and GLU, as the drawing code uses them. Extension
// prototypes (framebuffer objects) come straight from Mesa's libGL; on
// Windows through the pointers of platform/gl_entry_points.h.
#ifndef _WIN32
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#endif

#include "platform/gl_entry_points.h"
