#pragma once
// OpenGL entry points beyond version 1.1. Windows' opengl32.dll exports only
// OpenGL 1.1, so there every later function is fetched from the driver once a
// context is current, and the names below call through those pointers; where
// the GL library exports them itself (Mesa's libGL), loading does nothing.

// Fetches the entry points for the current context. Those the driver lacks
// stay null: callers check the version or extension they rely on first.
// Built over OpenGL ES (VEXILOR_GL_ES), it starts the GL layer afresh for the
// context: call it once a new context is current.
void LoadGlEntryPoints();

#if defined(_WIN32) && !defined(VEXILOR_GL_ES)
#include <GL/gl.h>
#include <GL/glext.h>

// clang-format off
#define VEXILOR_GL_ENTRY_POINTS(X) \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture) \
    X(PFNGLATTACHSHADERPROC, glAttachShader) \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation) \
    X(PFNGLBINDBUFFERPROC, glBindBuffer) \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer) \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer) \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer) \
    X(PFNGLBUFFERDATAPROC, glBufferData) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus) \
    X(PFNGLCOMPILESHADERPROC, glCompileShader) \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram) \
    X(PFNGLCREATESHADERPROC, glCreateShader) \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers) \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers) \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram) \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers) \
    X(PFNGLDELETESHADERPROC, glDeleteShader) \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray) \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
    X(PFNGLFOGCOORDPOINTERPROC, glFogCoordPointer) \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer) \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D) \
    X(PFNGLGENBUFFERSPROC, glGenBuffers) \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers) \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers) \
    X(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation) \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv) \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv) \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram) \
    X(PFNGLMAPBUFFERPROC, glMapBuffer) \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage) \
    X(PFNGLSCISSORARRAYVPROC, glScissorArrayv) \
    X(PFNGLSHADERSOURCEPROC, glShaderSource) \
    X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer) \
    X(PFNGLUSEPROGRAMPROC, glUseProgram) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer) \
    X(PFNGLVIEWPORTARRAYVPROC, glViewportArrayv)

#define VEXILOR_DECLARE_GL_ENTRY_POINT(type, name) extern type vexilor_##name;
VEXILOR_GL_ENTRY_POINTS(VEXILOR_DECLARE_GL_ENTRY_POINT)
#undef VEXILOR_DECLARE_GL_ENTRY_POINT

#define glActiveTexture vexilor_glActiveTexture
#define glAttachShader vexilor_glAttachShader
#define glBindAttribLocation vexilor_glBindAttribLocation
#define glBindBuffer vexilor_glBindBuffer
#define glBindFramebuffer vexilor_glBindFramebuffer
#define glBindRenderbuffer vexilor_glBindRenderbuffer
#define glBlitFramebuffer vexilor_glBlitFramebuffer
#define glBufferData vexilor_glBufferData
#define glCheckFramebufferStatus vexilor_glCheckFramebufferStatus
#define glCompileShader vexilor_glCompileShader
#define glCreateProgram vexilor_glCreateProgram
#define glCreateShader vexilor_glCreateShader
#define glDeleteBuffers vexilor_glDeleteBuffers
#define glDeleteFramebuffers vexilor_glDeleteFramebuffers
#define glDeleteProgram vexilor_glDeleteProgram
#define glDeleteRenderbuffers vexilor_glDeleteRenderbuffers
#define glDeleteShader vexilor_glDeleteShader
#define glDisableVertexAttribArray vexilor_glDisableVertexAttribArray
#define glEnableVertexAttribArray vexilor_glEnableVertexAttribArray
#define glFogCoordPointer vexilor_glFogCoordPointer
#define glFramebufferRenderbuffer vexilor_glFramebufferRenderbuffer
#define glFramebufferTexture2D vexilor_glFramebufferTexture2D
#define glGenBuffers vexilor_glGenBuffers
#define glGenFramebuffers vexilor_glGenFramebuffers
#define glGenRenderbuffers vexilor_glGenRenderbuffers
#define glGetAttribLocation vexilor_glGetAttribLocation
#define glGetProgramiv vexilor_glGetProgramiv
#define glGetShaderiv vexilor_glGetShaderiv
#define glLinkProgram vexilor_glLinkProgram
#define glMapBuffer vexilor_glMapBuffer
#define glRenderbufferStorage vexilor_glRenderbufferStorage
#define glScissorArrayv vexilor_glScissorArrayv
#define glShaderSource vexilor_glShaderSource
#define glUnmapBuffer vexilor_glUnmapBuffer
#define glUseProgram vexilor_glUseProgram
#define glVertexAttribPointer vexilor_glVertexAttribPointer
#define glViewportArrayv vexilor_glViewportArrayv
// clang-format on
#endif
