/*
 * Gives the program an OpenGL context on Windows through SDL. create() starts the video subsystem,
 * makes a hidden 16x16 window, creates the context on it, loads the entry points and checks for
 * framebuffer objects, then sizes the framebuffer with resize(). display_ holds the window and
 * context_ the SDL context. The destructor frees them in reverse order and quits the video
 * subsystem once, matching create()'s single successful SDL_InitSubSystem.
 */
#include "platform/offscreen_context.h"

#include "platform/framebuffer_object.h"
#include "platform/gl.h"
#include "platform/gl_entry_points.h"

#include <SDL.h>

// Windows has no display-less OpenGL: the context belongs to a hidden window
// that is never shown, and every frame goes into the framebuffer object.

OffscreenContext::~OffscreenContext()
{
    // When display_ is null, either no window was made or create() already quit the subsystem
    // itself.
    if (!display_) return;
    auto window = static_cast<SDL_Window*>(display_);
    if (context_) {
        SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context_));
        destroyFramebuffer();
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    // The window and the subsystem go even when no context was created.
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool OffscreenContext::create(int width, int height, std::string* error)
{
    // It takes a std::string because several messages append SDL_GetError().
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (width <= 0 || height <= 0) return fail("the framebuffer size must be positive");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("could not start the video subsystem: ") + SDL_GetError());
    SDL_Window* window = SDL_CreateWindow("vexilor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        // The message is built before the subsystem is quit, so it reports the window's failure.
        const std::string why = std::string("could not create a hidden window for OpenGL: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    // From here on, the destructor owns the window and the quit of the video subsystem.
    display_ = window;
    // A compatibility context: the show draws with glBegin/glEnd.
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return fail(std::string("could not create an OpenGL context: ") + SDL_GetError());
    context_ = context;
    LoadGlEntryPoints();
    // These pointers are fetched by LoadGlEntryPoints(); a null one means the driver lacks them,
    // and resize() would call through it.
    if (!glGenFramebuffers || !glRenderbufferStorage || !glCheckFramebufferStatus)
        return fail("the OpenGL driver has no framebuffer objects (OpenGL 3.0 or ARB_framebuffer_object)");
    if (!resize(width, height)) return fail("could not create a framebuffer object of that size");
    return true;
}

void OffscreenContext::makeCurrent()
{
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(display_), static_cast<SDL_GLContext>(context_));
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen_.framebuffer);
}
