/*
 * Loads GL entry points in one of three builds. The ES build restarts its layer. Windows defines
 * one null pointer per listed function and fills each from SDL by that function's name. Other
 * builds need nothing.
 */
#include "platform/gl_entry_points.h"

#ifdef VEXILOR_GL_ES
#include "platform/gl_es/gl_es.h"

void LoadGlEntryPoints()
{
    StartGlEsLayer();
}
#elif defined(_WIN32)
#include <SDL.h>

#define VEXILOR_DEFINE_GL_ENTRY_POINT(type, name) type vexilor_##name = nullptr;
VEXILOR_GL_ENTRY_POINTS(VEXILOR_DEFINE_GL_ENTRY_POINT)
#undef VEXILOR_DEFINE_GL_ENTRY_POINT

void LoadGlEntryPoints()
{
// #name turns the macro argument into the GL function's name. A function the driver lacks leaves
// its pointer null.
#define VEXILOR_LOAD_GL_ENTRY_POINT(type, name) vexilor_##name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));
    VEXILOR_GL_ENTRY_POINTS(VEXILOR_LOAD_GL_ENTRY_POINT)
#undef VEXILOR_LOAD_GL_ENTRY_POINT
}
#else
void LoadGlEntryPoints() {}
#endif
