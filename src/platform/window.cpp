#include "platform/window.h"

#include "platform/framebuffer_object.h"

#include <SDL.h>
#include "platform/gl.h"

#include <algorithm>

namespace {
SDL_Window* AsWindow(void* window)
{
    return static_cast<SDL_Window*>(window);
}

// Whether SDL_VIDEODRIVER (a name or a comma-separated list) names `driver`.
bool DriverAskedFor(const char* driver)
{
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked) return false;
    const std::string list = std::string(asked) + ",";
    size_t start = 0;
    for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
        if (SDL_strcasecmp(list.substr(start, comma - start).c_str(), driver) == 0) return true;
    return false;
}

bool FramebuffersAvailable()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return (version && version[0] >= '3' && version[0] <= '9') || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object");
}
}

bool OpenDisplay(int* desktopWidth, int* desktopHeight, std::string* error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; the show
    // would then play unseen. They are used only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (invisible && !DriverAskedFor(driver)) {
        if (error) *error = std::string("no window system found (DISPLAY and WAYLAND_DISPLAY name none that answers)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_LoadLibrary(nullptr);
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    *desktopWidth = mode.w;
    *desktopHeight = mode.h;
    return true;
}

Window::~Window()
{
    if (context_) {
        if (offscreen_.framebuffer) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            DeleteFramebufferObject(offscreen_);
        }
        SDL_GL_MakeCurrent(AsWindow(window_), nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(AsWindow(window_));
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::open(const WindowSettings& settings, std::string* message, std::string* detail)
{
    auto fail = [&](const char* text) {
        if (message) *message = text;
        if (detail) *detail = SDL_GetError();
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("Failed to find acceptable pixel format.");
    videoStarted_ = true;
    // A compatibility context: the show draws with glBegin and display lists.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Rect place{0, 0, settings.width, settings.height};
    if (settings.fullscreen) {
        // Borderless over the whole desktop, sized even where no window manager does it.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        SDL_GetDisplayBounds(0, &place);
    } else {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SDL_Window* window = SDL_CreateWindow(settings.title, place.x, place.y, place.w, place.h, flags);
    if (!window) return fail("Failed to find acceptable pixel format.");
    window_ = window;
    windowId_ = SDL_GetWindowID(window);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return fail("Failed to set pixel format.");
    context_ = context;
    LoadGlEntryPoints();
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0); // the 20 ms timer paces the frames
    SDL_ShowCursor(settings.fullscreen ? SDL_DISABLE : SDL_ENABLE);

    if (settings.fullscreen && FramebuffersAvailable() && createFramebuffer(settings.width, settings.height)) {
        showWidth_ = settings.width;
        showHeight_ = settings.height;
        glViewport(0, 0, showWidth_, showHeight_);
    } else {
        drawableSize(&showWidth_, &showHeight_);
        glViewport(0, 0, showWidth_, showHeight_);
    }
    // Size changes while the window was being made and shown are not resizes of the show.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    return true;
}

bool Window::createFramebuffer(int width, int height)
{
    if (CreateFramebufferObject(offscreen_, width, height)) return true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DeleteFramebufferObject(offscreen_);
    return false;
}

void Window::drawableSize(int* width, int* height) const
{
    SDL_GL_GetDrawableSize(AsWindow(window_), width, height);
}

void Window::present()
{
    if (offscreen_.framebuffer) {
        // The show's own state (scissor, colour mask, clear colour) is left as it was.
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

        int width = 0, height = 0;
        drawableSize(&width, &height);
        // Fit the show's picture inside the window, keeping its aspect.
        const double scale = std::min(double(width) / showWidth_, double(height) / showHeight_);
        const int fitWidth = std::max(1, int(showWidth_ * scale + 0.5));
        const int fitHeight = std::max(1, int(showHeight_ * scale + 0.5));
        const int x0 = (width - fitWidth) / 2;
        const int y0 = (height - fitHeight) / 2;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen_.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBlitFramebuffer(0, 0, showWidth_, showHeight_, x0, y0, x0 + fitWidth, y0 + fitHeight, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        SDL_GL_SwapWindow(AsWindow(window_));
        glBindFramebuffer(GL_FRAMEBUFFER, offscreen_.framebuffer);

        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        return;
    }
    SDL_GL_SwapWindow(AsWindow(window_));
}

void Window::waitEvents(int timeoutMs, std::vector<WindowEvent>* events)
{
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, std::max(0, timeoutMs))) return;
    do {
        switch (event.type) {
        case SDL_QUIT: events->push_back(WindowEvent::Close); break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE) events->push_back(WindowEvent::Escape);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != windowId_) break;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) events->push_back(WindowEvent::Close);
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) events->push_back(WindowEvent::Resize);
            break;
        default: break;
        }
    } while (SDL_PollEvent(&event));
}
