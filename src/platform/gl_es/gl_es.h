/*
 * Stands in for <GL/gl.h> and <GL/glu.h> when the build targets ES: it adds the desktop enumerants
 * ES lacks, declares one vexilor_es_ function for each entry point of a single X-macro list, and,
 * in every file but the layer's own, renames the GL names to those functions. The X-macro list and
 * the block of renaming #defines below it are kept by hand and must name the same functions: a
 * name in the list with no #define is declared, but callers still reach ES's function of that
 * name; a name with a #define but no entry in the list fails to compile. Inside the layer
 * (VEXILOR_GL_ES_LAYER defined before this include), glDrawArrays, glBindBuffer and the rest are
 * ES's own, so the layer calls its own versions by their full vexilor_es_ names, as glCallList
 * does with vexilor_es_glBindTexture.
 */
#pragma once
// The GL layer over OpenGL ES 3.0 (WebGL 2): the OpenGL 1.1-era entry points
// the show's drawing code calls, with the same names, emulated where ES lacks
// them (matrix stacks, immediate mode, the display list, fixed-function
// texturing, texture coordinate generation and fog in a small family of
// shaders, attribute stacks, quads) and passed on where ES has them. Built
// with VEXILOR_GL_ES, platform/gl.h includes this instead of <GL/gl.h> and
// <GL/glu.h>; the names below are macros for the layer's functions.
//
// One context at a time: LoadGlEntryPoints() (platform/gl_entry_points.h)
// starts the layer afresh for the context just made current, with the state
// a new GL context has.
#include <GLES3/gl3.h>

// ES's headers define no double type; the glOrtho and GLU entries take GLdouble as desktop GL
// does. The layer's math then differs by call: glOrtho's bounds reach OrthoMatrix as floats, while
// gluPerspective and gluLookAt compute in double.
typedef double GLdouble;

// clang-format off
// Enumerants of OpenGL 1.x and its extensions that ES does not define.
#define GL_QUADS 0x0007
// GL_QUADS (above), GL_QUAD_STRIP and GL_POLYGON carry the values of the Primitive enum in
// fixed_function_math.h. With ES's GL_TRIANGLES (4) through GL_TRIANGLE_FAN (6) they make the run
// 4..9 that Polygonal in layer_draw.cpp tests as a range, so none of these values may change.
#define GL_QUAD_STRIP 0x0008
#define GL_POLYGON 0x0009
// Server attribute groups for glPushAttrib and glPopAttrib; GL_ALL_ATTRIB_BITS sets every bit,
// including groups not listed here.
#define GL_CURRENT_BIT 0x00000001
#define GL_POLYGON_BIT 0x00000008
#define GL_LIGHTING_BIT 0x00000040
#define GL_FOG_BIT 0x00000080
#define GL_VIEWPORT_BIT 0x00000800
#define GL_TRANSFORM_BIT 0x00001000
#define GL_ENABLE_BIT 0x00002000
#define GL_TEXTURE_BIT 0x00040000
#define GL_SCISSOR_BIT 0x00080000
#define GL_ALL_ATTRIB_BITS 0xFFFFFFFF
// Client attribute groups for glPushClientAttrib. This is a separate bitfield, so
// GL_CLIENT_PIXEL_STORE_BIT sharing the value 1 with GL_CURRENT_BIT is no clash: the two masks
// never meet in one call.
#define GL_CLIENT_PIXEL_STORE_BIT 0x00000001
#define GL_CLIENT_VERTEX_ARRAY_BIT 0x00000002
#define GL_CLIENT_ALL_ATTRIB_BITS 0xFFFFFFFF
// Capabilities ES has no enumerant for; callers pass them to glEnable, glDisable and glIsEnabled,
// which here are the layer's.
#define GL_ALPHA_TEST 0x0BC0
#define GL_COLOR_LOGIC_OP 0x0BF2
#define GL_LIGHTING 0x0B50
// glNewList modes. The layer's glNewList ignores the mode, so GL_COMPILE_AND_EXECUTE also only
// records, without drawing.
#define GL_COMPILE 0x1300
#define GL_COMPILE_AND_EXECUTE 0x1301
#define GL_BGR 0x80E0
#define GL_BGRA 0x80E1
// Polygon modes. layer_draw.cpp draws filled primitives as their edges only when both the front
// and the back mode are GL_LINE; GL_POINT, or GL_LINE on one face alone, still fills.
#define GL_POINT 0x1B00
#define GL_LINE 0x1B01
#define GL_FILL 0x1B02
#define GL_POLYGON_MODE 0x0B40
#define GL_FLAT 0x1D00
#define GL_SMOOTH 0x1D01
#define GL_SHADE_MODEL 0x0B54
// Fog state. GL_FOG_MODE takes GL_LINEAR (ES's 0x2601), GL_EXP or GL_EXP2: the same values as
// FogLinear, FogExp and FogExp2 in fixed_function_math.h.
#define GL_FOG 0x0B60
#define GL_FOG_DENSITY 0x0B62
#define GL_FOG_START 0x0B63
#define GL_FOG_END 0x0B64
#define GL_FOG_MODE 0x0B65
#define GL_FOG_COLOR 0x0B66
#define GL_FOG_HINT 0x0C54
#define GL_EXP 0x0800
#define GL_EXP2 0x0801
// Fog coordinate source. GL_FOG_COORDINATE takes the per-vertex value from the fog coordinate
// array; any other source uses the eye-space depth the vertex shader derives from the modelview's
// third row. Either way the shader uses the absolute value.
#define GL_FOG_COORDINATE_SOURCE 0x8450
#define GL_FOG_COORDINATE 0x8451
#define GL_FRAGMENT_DEPTH 0x8452
#define GL_FOG_COORDINATE_ARRAY 0x8457
// Matrix modes and the matrices glGetFloatv reads back, column-major like gles::Matrix.
#define GL_MATRIX_MODE 0x0BA0
#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701
#define GL_MODELVIEW_MATRIX 0x0BA6
#define GL_PROJECTION_MATRIX 0x0BA7
#define GL_TEXTURE_MATRIX 0x0BA8
// Current values for glGetFloatv. glEndList restores the colour and texture coordinate that
// compiling a list changed, so after a list these read the values from before glNewList.
#define GL_CURRENT_COLOR 0x0B00
#define GL_CURRENT_TEXTURE_COORDS 0x0B03
// Texture environment. GL_REPLACE (which ES defines) selects the Replace program bit and takes the
// texel alone. Every other mode, GL_MODULATE and GL_DECAL included, is drawn by the shader as
// texel times colour.
#define GL_TEXTURE_ENV 0x2300
#define GL_TEXTURE_ENV_MODE 0x2200
#define GL_MODULATE 0x2100
#define GL_DECAL 0x2101
// Texture generation. Only S and T have program bits (GenS, GenT); they set s and t to eye-space x
// and y, which is what eye-linear generation with GL's initial planes gives. R and Q have no
// effect on drawing.
#define GL_TEXTURE_GEN_S 0x0C60
#define GL_TEXTURE_GEN_T 0x0C61
#define GL_TEXTURE_GEN_R 0x0C62
#define GL_TEXTURE_GEN_Q 0x0C63
// Level parameters for glGetTexLevelParameteriv. A texture whose known width or height is 0 is
// drawn untextured.
#define GL_TEXTURE_WIDTH 0x1000
#define GL_TEXTURE_HEIGHT 0x1001
#define GL_PROXY_TEXTURE_2D 0x8064
#define GL_CLAMP 0x2900
// Client arrays. The layer's glEnableClientState tracks only the vertex, texture coordinate and
// fog coordinate arrays. Enabling GL_NORMAL_ARRAY or GL_COLOR_ARRAY changes nothing, and
// glDrawArrays takes colour from the current value.
#define GL_VERTEX_ARRAY 0x8074
#define GL_NORMAL_ARRAY 0x8075
#define GL_COLOR_ARRAY 0x8076
#define GL_TEXTURE_COORD_ARRAY 0x8078
// Access modes for glMapBuffer. ES 3.0 offers mapping only as glMapBufferRange; glMapBuffer here
// is the layer's entry point, which takes these.
#define GL_READ_ONLY 0x88B8
#define GL_WRITE_ONLY 0x88B9
#define GL_READ_WRITE 0x88BA
// Queried through the layer's glGetIntegerv. glViewportArrayv and glScissorArrayv are also the
// layer's, since ES has a single viewport.
#define GL_MAX_VIEWPORTS 0x825B
// clang-format on

// The layer's functions. The macros below put them in the place of GL's;
// the layer's own files (VEXILOR_GL_ES_LAYER) reach ES's directly.
#define VEXILOR_GL_ES_NAMES(X)                                                                                         \
    X(void, glBegin, (GLenum mode))                                                                                    \
    X(void, glEnd, ())                                                                                                 \
    X(void, glVertex2f, (GLfloat x, GLfloat y))                                                                        \
    X(void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z))                                                             \
    X(void, glVertex3fv, (const GLfloat* v))                                                                           \
    X(void, glColor3f, (GLfloat r, GLfloat g, GLfloat b))                                                              \
    X(void, glColor4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                                                   \
    X(void, glColor4fv, (const GLfloat* v))                                                                            \
    X(void, glTexCoord2f, (GLfloat s, GLfloat t))                                                                      \
    X(void, glTexCoord2fv, (const GLfloat* v))                                                                         \
    X(void, glNormal3fv, (const GLfloat* v))                                                                           \
    X(void, glMatrixMode, (GLenum mode))                                                                               \
    X(void, glLoadIdentity, ())                                                                                        \
    X(void, glLoadMatrixf, (const GLfloat* m))                                                                         \
    X(void, glPushMatrix, ())                                                                                          \
    X(void, glPopMatrix, ())                                                                                           \
    X(void, glRotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z))                                               \
    X(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z))                                                           \
    X(void, glScalef, (GLfloat x, GLfloat y, GLfloat z))                                                               \
    X(void, glOrtho, (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f))                         \
    X(void, gluOrtho2D, (GLdouble l, GLdouble r, GLdouble b, GLdouble t))                                              \
    X(void, gluPerspective, (GLdouble fovY, GLdouble aspect, GLdouble zNear, GLdouble zFar))                           \
    X(void, gluLookAt,                                                                                                 \
      (GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz, GLdouble ux, GLdouble uy,         \
       GLdouble uz))                                                                                                   \
    X(void, glEnable, (GLenum cap))                                                                                    \
    X(void, glDisable, (GLenum cap))                                                                                   \
    X(GLboolean, glIsEnabled, (GLenum cap))                                                                            \
    X(void, glGetIntegerv, (GLenum name, GLint * values))                                                              \
    X(void, glGetFloatv, (GLenum name, GLfloat * values))                                                              \
    X(const GLubyte*, glGetString, (GLenum name))                                                                      \
    X(void, glHint, (GLenum target, GLenum mode))                                                                      \
    X(void, glShadeModel, (GLenum mode))                                                                               \
    X(void, glPolygonMode, (GLenum face, GLenum mode))                                                                 \
    X(void, glFogi, (GLenum name, GLint value))                                                                        \
    X(void, glFogf, (GLenum name, GLfloat value))                                                                      \
    X(void, glFogfv, (GLenum name, const GLfloat* values))                                                             \
    X(void, glTexEnvf, (GLenum target, GLenum name, GLfloat value))                                                    \
    X(void, glGetTexEnviv, (GLenum target, GLenum name, GLint * value))                                                \
    X(void, glPushAttrib, (GLbitfield mask))                                                                           \
    X(void, glPopAttrib, ())                                                                                           \
    X(void, glPushClientAttrib, (GLbitfield mask))                                                                     \
    X(void, glPopClientAttrib, ())                                                                                     \
    X(GLuint, glGenLists, (GLsizei range))                                                                             \
    X(void, glNewList, (GLuint list, GLenum mode))                                                                     \
    X(void, glEndList, ())                                                                                             \
    X(void, glCallList, (GLuint list))                                                                                 \
    X(void, glEnableClientState, (GLenum array))                                                                       \
    X(void, glDisableClientState, (GLenum array))                                                                      \
    X(void, glVertexPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer))                           \
    X(void, glTexCoordPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer))                         \
    X(void, glFogCoordPointer, (GLenum type, GLsizei stride, const void* pointer))                                     \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count))                                                   \
    X(void, glUseProgram, (GLuint program))                                                                            \
    X(void, glActiveTexture, (GLenum unit))                                                                            \
    X(void, glBindTexture, (GLenum target, GLuint texture))                                                            \
    X(void, glDeleteTextures, (GLsizei n, const GLuint* textures))                                                     \
    X(void, glTexParameteri, (GLenum target, GLenum name, GLint value))                                                \
    X(void, glTexImage2D,                                                                                              \
      (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format,   \
       GLenum type, const void* pixels))                                                                               \
    X(void, glTexSubImage2D,                                                                                           \
      (GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,        \
       const void* pixels))                                                                                            \
    X(void, glCopyTexImage2D,                                                                                          \
      (GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width, GLsizei height,             \
       GLint border))                                                                                                  \
    X(void, glGetTexImage, (GLenum target, GLint level, GLenum format, GLenum type, void* pixels))                     \
    X(void, glGetTexLevelParameteriv, (GLenum target, GLint level, GLenum name, GLint * value))                        \
    X(void, glBindBuffer, (GLenum target, GLuint buffer))                                                              \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                            \
    X(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers))                                                       \
    X(void*, glMapBuffer, (GLenum target, GLenum access))                                                              \
    X(GLboolean, glUnmapBuffer, (GLenum target))                                                                       \
    X(void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)) \
    X(void, glPixelStorei, (GLenum name, GLint value))                                                                 \
    X(void, glViewportArrayv, (GLuint first, GLsizei count, const GLfloat* values))                                    \
    X(void, glScissorArrayv, (GLuint first, GLsizei count, const GLint* values))

// Turns each X(type, name, parameters) entry into a declaration of vexilor_es_name. For example,
// X(void, glEnd, ()) gives void vexilor_es_glEnd ();.
#define VEXILOR_GL_ES_DECLARE(type, name, parameters) type vexilor_es_##name parameters;
// One declaration per entry of the list, each with C++ linkage. They are defined in the layer's
// source files, such as layer_draw.cpp.
VEXILOR_GL_ES_NAMES(VEXILOR_GL_ES_DECLARE)
#undef VEXILOR_GL_ES_DECLARE

// Starts the layer afresh for the context just made current (every emulated
// state at GL's initial values; the layer's buffers, programs and lists of
// an earlier context are forgotten, not deleted: they went with it).
void StartGlEsLayer();

#ifndef VEXILOR_GL_ES_LAYER
// clang-format off
#define glBegin vexilor_es_glBegin
// From here on each GL name is a macro for the layer's function, so calls to it, and any function
// pointer taken with &glEnd, reach the layer. Code that must reach ES's own function has to be
// compiled with VEXILOR_GL_ES_LAYER defined.
#define glEnd vexilor_es_glEnd
#define glVertex2f vexilor_es_glVertex2f
#define glVertex3f vexilor_es_glVertex3f
#define glVertex3fv vexilor_es_glVertex3fv
#define glColor3f vexilor_es_glColor3f
#define glColor4f vexilor_es_glColor4f
#define glColor4fv vexilor_es_glColor4fv
#define glTexCoord2f vexilor_es_glTexCoord2f
#define glTexCoord2fv vexilor_es_glTexCoord2fv
#define glNormal3fv vexilor_es_glNormal3fv
// The matrix entries work on the layer's own matrix stacks. Prepare in layer_draw.cpp multiplies
// their tops into the shader's uniforms at each draw.
#define glMatrixMode vexilor_es_glMatrixMode
#define glLoadIdentity vexilor_es_glLoadIdentity
#define glLoadMatrixf vexilor_es_glLoadMatrixf
#define glPushMatrix vexilor_es_glPushMatrix
#define glPopMatrix vexilor_es_glPopMatrix
#define glRotatef vexilor_es_glRotatef
#define glTranslatef vexilor_es_glTranslatef
#define glScalef vexilor_es_glScalef
// These take doubles as desktop GL does; their arithmetic is in fixed_function_math.h.
#define glOrtho vexilor_es_glOrtho
#define gluOrtho2D vexilor_es_gluOrtho2D
#define gluPerspective vexilor_es_gluPerspective
#define gluLookAt vexilor_es_gluLookAt
#define glEnable vexilor_es_glEnable
#define glDisable vexilor_es_glDisable
#define glIsEnabled vexilor_es_glIsEnabled
#define glGetIntegerv vexilor_es_glGetIntegerv
#define glGetFloatv vexilor_es_glGetFloatv
#define glGetString vexilor_es_glGetString
#define glHint vexilor_es_glHint
#define glShadeModel vexilor_es_glShadeModel
#define glPolygonMode vexilor_es_glPolygonMode
// Fog parameters are stored in the layer's attributes; Prepare turns them into the fogParams and
// fogColour uniforms.
#define glFogi vexilor_es_glFogi
#define glFogf vexilor_es_glFogf
#define glFogfv vexilor_es_glFogfv
#define glTexEnvf vexilor_es_glTexEnvf
#define glGetTexEnviv vexilor_es_glGetTexEnviv
#define glPushAttrib vexilor_es_glPushAttrib
#define glPopAttrib vexilor_es_glPopAttrib
#define glPushClientAttrib vexilor_es_glPushClientAttrib
#define glPopClientAttrib vexilor_es_glPopClientAttrib
// Display lists. glGenLists hands out consecutive names. glNewList and glEndList record
// immediate-mode draws, colour and texture coordinate changes, and texture bindings into one
// static buffer per list. glCallList replays them.
#define glGenLists vexilor_es_glGenLists
#define glNewList vexilor_es_glNewList
#define glEndList vexilor_es_glEndList
#define glCallList vexilor_es_glCallList
#define glEnableClientState vexilor_es_glEnableClientState
#define glDisableClientState vexilor_es_glDisableClientState
#define glVertexPointer vexilor_es_glVertexPointer
#define glTexCoordPointer vexilor_es_glTexCoordPointer
#define glFogCoordPointer vexilor_es_glFogCoordPointer
// The layer's glDrawArrays reads the client arrays on the CPU and copies them into its stream
// buffer, so the caller's arrays need stay valid only for the duration of the call.
#define glDrawArrays vexilor_es_glDrawArrays
#define glUseProgram vexilor_es_glUseProgram
#define glActiveTexture vexilor_es_glActiveTexture
#define glBindTexture vexilor_es_glBindTexture
#define glDeleteTextures vexilor_es_glDeleteTextures
#define glTexParameteri vexilor_es_glTexParameteri
#define glTexImage2D vexilor_es_glTexImage2D
#define glTexSubImage2D vexilor_es_glTexSubImage2D
#define glCopyTexImage2D vexilor_es_glCopyTexImage2D
#define glGetTexImage vexilor_es_glGetTexImage
#define glGetTexLevelParameteriv vexilor_es_glGetTexLevelParameteriv
#define glBindBuffer vexilor_es_glBindBuffer
#define glBufferData vexilor_es_glBufferData
#define glDeleteBuffers vexilor_es_glDeleteBuffers
#define glMapBuffer vexilor_es_glMapBuffer
#define glUnmapBuffer vexilor_es_glUnmapBuffer
#define glReadPixels vexilor_es_glReadPixels
#define glPixelStorei vexilor_es_glPixelStorei
#define glViewportArrayv vexilor_es_glViewportArrayv
#define glScissorArrayv vexilor_es_glScissorArrayv
// clang-format on
#endif
