/*
 * Gives the program a GL context with no window on Linux, through Mesa's surfaceless EGL platform,
 * and draws into a framebuffer object that resize() makes. create() opens and initialises the
 * display, binds the API chosen at build time, creates a context without a config, makes it
 * current, loads the GL entry points and then sizes the framebuffer. Each handle (display_,
 * context_) is stored as soon as it exists, so the destructor can undo whatever a failed create()
 * left behind.
 */
#include "platform/offscreen_context.h"

#include "platform/framebuffer_object.h"
#include "platform/gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

OffscreenContext::~OffscreenContext()
{
    // Null when create() failed before the display was initialised, or was never called.
    if (!display_) return;
    auto display = static_cast<EGLDisplay>(display_);
    if (context_) {
        // The context is made current first because destroyFramebuffer() deletes GL objects that
        // belong to it.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_));
        destroyFramebuffer();
        // The context is released before it is destroyed, so no current context is left pointing
        // at it.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    }
    // The display stays initialised: terminating it unloads Mesa's driver,
    // which the next context would load again (and whose leak reports then
    // lose their stacks).
}

bool OffscreenContext::create(int width, int height, std::string* error)
{
    // error may be null. The lambda always returns false, so each failing step is a single return.
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (width <= 0 || height <= 0) return fail("the framebuffer size must be positive");
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return fail("EGL has no eglGetPlatformDisplayEXT (install libegl-mesa0)");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return fail("could not open Mesa's surfaceless EGL display (install libegl-mesa0 and libgl1-mesa-dri)");
    // Stored before any later step can fail. The display is never terminated, even after a
    // failure.
    display_ = display;
#ifdef VEXILOR_GL_ES
    // OpenGL ES 3.0, as WebGL 2 is: the GL layer draws the show with it.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("EGL cannot bind OpenGL ES");
    // EGL_NONE ends the attribute list. With EGL_NO_CONFIG_KHR below, the context needs no surface
    // config.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) return fail("could not create an OpenGL ES 3.0 context with EGL");
#else
    if (!eglBindAPI(EGL_OPENGL_API)) return fail("EGL cannot bind desktop OpenGL");
    // A compatibility context: the show draws with glBegin/glEnd.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) return fail("could not create an OpenGL compatibility context with EGL");
#endif
    // Stored before eglMakeCurrent, so the destructor deletes the context if a later step fails.
    context_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return fail("could not make the EGL context current (surfaceless contexts unsupported)");
    // This runs once the context is current, before resize() makes its first framebuffer calls.
    LoadGlEntryPoints();
    if (!resize(width, height)) return fail("could not create a framebuffer object of that size");
    return true;
}

void OffscreenContext::makeCurrent()
{
    eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                   static_cast<EGLContext>(context_));
    // Rebinding the framebuffer object sends the next drawing into it rather than into whatever is
    // bound in the context.
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen_.framebuffer);
}
