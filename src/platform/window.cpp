#include "platform/window.h"

#include "base/picture_fit.h"
#include "platform/display_scale.h"
#include "platform/framebuffer_object.h"
#include "platform/gl.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int AspectWidth = 4;
constexpr int AspectHeight = 3;

// The overlay is sized with the picture as 640x480 pictures are at 2.
int OverlayScale(int pictureHeight)
{
    return std::max(1, pictureHeight / 240);
}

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
    return (version && version[0] >= '3' && version[0] <= '9') ||
           (version && std::strncmp(version, "OpenGL ES 3", 11) == 0) ||
           SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object");
}

// A compatibility context: the show draws with glBegin and display lists. On
// the page WebGL 2 (OpenGL ES 3.0), under the GL layer of platform/gl_es/.
void AskForShowContext()
{
#ifdef __EMSCRIPTEN__
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
#endif
}

void DrawableSize(SDL_Window* window, int* width, int* height)
{
    SDL_GL_GetDrawableSize(window, width, height);
}

// Full screen is a borderless window over the whole display; a window is
// framed, resizable and back where it was (centred when it never was a
// window). Sizes and places are set as well as the flags, so that it also
// holds where no window manager acts on them.
void PlaceFullscreen(SDL_Window* window, bool fullscreen, int windowedWidth, int windowedHeight, const SDL_Point* at)
{
    SDL_Rect display{};
    SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display);
    if (fullscreen) {
        // Placed first: SDL leaves a full-screen window's place to the window manager.
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowCursor(SDL_DISABLE);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowResizable(window, SDL_TRUE);
        SDL_SetWindowSize(window, windowedWidth, windowedHeight);
        if (at)
            SDL_SetWindowPosition(window, at->x, at->y);
        else
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        SDL_ShowCursor(SDL_ENABLE);
    }
}

// A client size given in 96-dpi pixels, in the display's pixels: scaled by
// `scale`, and kept 4:3 inside the usable desktop when it would not fit.
void ScaleClientSize(float scale, int* width, int* height)
{
    if (scale <= 1.0f) return;
    int scaledWidth = static_cast<int>(std::lround(*width * scale));
    int scaledHeight = static_cast<int>(std::lround(*height * scale));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (scaledWidth > usable.w || scaledHeight > usable.h)) {
        const PictureRect fit = FitCentred(usable.w, usable.h, scaledWidth, scaledHeight);
        scaledWidth = std::max(*width, fit.width);
        scaledHeight = std::max(*height, fit.height);
    }
    *width = scaledWidth;
    *height = scaledHeight;
}

// GL state the show owns and a present must leave as it found it.
struct SavedState {
    GLboolean scissor;
    GLboolean mask[4];
    GLfloat clear[4];

    SavedState()
    {
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    ~SavedState()
    {
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
        if (scissor) glEnable(GL_SCISSOR_TEST);
    }
};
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
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (picture_.framebuffer) DeleteFramebufferObject(picture_);
        if (held_.framebuffer) DeleteFramebufferObject(held_);
        for (Overlay* overlay : {&overlay_, &bottomOverlay_}) {
            if (overlay->framebuffer) glDeleteFramebuffers(1, &overlay->framebuffer);
            if (overlay->texture) glDeleteTextures(1, &overlay->texture);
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
    AskForShowContext();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    fullscreen_ = settings.fullscreen;
    fullscreenWidth_ = settings.fullscreen ? settings.width : settings.fullscreenWidth;
    fullscreenHeight_ = settings.fullscreen ? settings.height : settings.fullscreenHeight;
    windowedWidth_ = settings.fullscreen ? settings.windowedWidth : settings.width;
    windowedHeight_ = settings.fullscreen ? settings.windowedHeight : settings.height;
    // A window's size is given in 96-dpi pixels: on a display of twice that
    // it is twice as many of the display's pixels, as the chooser is.
    ScaleClientSize(WindowSizeScale(), &windowedWidth_, &windowedHeight_);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    SDL_Rect place{SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, windowedWidth_, windowedHeight_};
    if (settings.fullscreen) {
        // Borderless over the whole desktop, sized even where no window manager does it.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        SDL_GetDisplayBounds(0, &place);
    } else {
        place.x = place.y = 0;
    }
#ifdef __EMSCRIPTEN__
    // On the page, full screen is the browser's window: the canvas fills it
    // (SDL follows the canvas's CSS size as the window changes), and the
    // browser's own full screen (F11 on the page) makes that the screen.
    if (settings.fullscreen) {
        flags &= ~Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
        // clang-format off
        EM_ASM({
            Module.canvas.style.width = '100vw';
            Module.canvas.style.height = '100vh';
        });
        // clang-format on
        place = SDL_Rect{0, 0, EM_ASM_INT({ return window.innerWidth; }), EM_ASM_INT({ return window.innerHeight; })};
    }
#endif
    int width = settings.width, height = settings.height;
    for (int attempt = 0;; ++attempt) {
        // The show draws into its own framebuffer object, so the window's own
        // framebuffer needs no depth or stencil buffer, and without them the
        // scaled present takes the software renderer's fast path. Where
        // framebuffer objects are missing the show draws on the window itself:
        // the window is then made again with both.
        const bool drawsOnWindow = attempt > 0;
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, drawsOnWindow ? 24 : 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, drawsOnWindow ? 8 : 0);
        SDL_Window* window = SDL_CreateWindow(settings.title, place.x, place.y, place.w, place.h, flags);
        if (!window) return fail("Failed to find acceptable pixel format.");
        window_ = window;
        windowId_ = SDL_GetWindowID(window);
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) return fail("Failed to set pixel format.");
        context_ = context;
        LoadGlEntryPoints();
        SDL_GL_MakeCurrent(window, context);
        // Without --vsync the 20 ms timer alone paces the frames.
        SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
        SDL_ShowCursor(settings.fullscreen ? SDL_DISABLE : SDL_ENABLE);

        width = settings.width, height = settings.height;
        if (!settings.fullscreen) {
            int drawableWidth = 0, drawableHeight = 0;
            DrawableSize(window, &drawableWidth, &drawableHeight);
            const PictureRect fit = WindowPictureSize(drawableWidth, drawableHeight);
            if (fit.width > 0) width = fit.width, height = fit.height;
        }
        framebuffers_ = !drawsOnWindow && FramebuffersAvailable() && makeFramebuffer(width, height);
        if (framebuffers_) break;
        if (drawsOnWindow) {
            DrawableSize(window, &width, &height);
            break;
        }
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        context_ = nullptr;
        SDL_DestroyWindow(window);
        window_ = nullptr;
    }
    showWidth_ = width;
    showHeight_ = height;
    glViewport(0, 0, showWidth_, showHeight_);
    // Size changes while the window was being made and shown are not resizes of the show.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    return true;
}

bool Window::makeFramebuffer(int width, int height)
{
    FramebufferObject made;
    if (!CreateFramebufferObject(made, width, height, WithDepth | ColourInTexture)) {
        glBindFramebuffer(GL_FRAMEBUFFER, picture_.framebuffer);
        DeleteFramebufferObject(made);
        return false;
    }
    if (picture_.framebuffer) {
        // The picture so far, scaled, so that it can be shown again at once.
        const SavedState saved;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, made.framebuffer);
        glBlitFramebuffer(0, 0, showWidth_, showHeight_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        DeleteFramebufferObject(picture_);
    }
    picture_ = made;
    glBindFramebuffer(GL_FRAMEBUFFER, picture_.framebuffer);
    return true;
}

bool Window::followWindowSize()
{
    int width = 0, height = 0;
    DrawableSize(AsWindow(window_), &width, &height);
    if (!framebuffers_) {
        if (width <= 0 || height <= 0 || (width == showWidth_ && height == showHeight_)) return false;
    } else if (fullscreen_) {
        width = fullscreenWidth_;
        height = fullscreenHeight_;
    } else {
        const PictureRect fit = WindowPictureSize(width, height);
        width = fit.width;
        height = fit.height;
    }
    if (width <= 0 || height <= 0 || (width == showWidth_ && height == showHeight_)) return false;
    if (framebuffers_ && !makeFramebuffer(width, height)) return false;
    showWidth_ = width;
    showHeight_ = height;
    return true;
}

void Window::setFullscreen(bool fullscreen)
{
    if (fullscreen == fullscreen_) return;
    SDL_Window* window = AsWindow(window_);
    if (fullscreen) {
        // Back to this client size and place when the window returns.
        SDL_GetWindowSize(window, &windowedWidth_, &windowedHeight_);
        SDL_GetWindowPosition(window, &windowedX_, &windowedY_);
        placed_ = true;
    }
    fullscreen_ = fullscreen;
    const SDL_Point at{windowedX_, windowedY_};
    PlaceFullscreen(window, fullscreen, windowedWidth_, windowedHeight_, placed_ ? &at : nullptr);
}

void Window::present()
{
    SDL_Window* window = AsWindow(window_);
    int width = 0, height = 0;
    DrawableSize(window, &width, &height);
    if (!framebuffers_) {
        SDL_GL_SwapWindow(window);
        return;
    }
    {
        const SavedState saved;
        // A picture held from before a resize is scaled to fit.
        const FramebufferObject& shown = holding_ ? held_ : picture_;
        const int shownWidth = holding_ ? heldWidth_ : showWidth_;
        const int shownHeight = holding_ ? heldHeight_ : showHeight_;
        const PictureRect fit = shownPlace(width, height);
        presenter_.draw(shown, shownWidth, shownHeight, 0, width, height, fit);
        const int scale = OverlayScale(fit.height);
        drawOverlay(overlay_, fit.x, fit.y + fit.height, overlay_.width * scale, scale);
        drawOverlay(bottomOverlay_, fit.x, fit.y + bottomOverlay_.height * scale, fit.width, scale);
    }
    SDL_GL_SwapWindow(window);
    glBindFramebuffer(GL_FRAMEBUFFER, picture_.framebuffer);
}

// Full screen scales a chosen size up to the screen; a window shows its
// picture, made to fit it, one pixel for one pixel, unless the window is
// larger than the largest picture the show draws. A picture held from before
// a resize is scaled to fit.
PictureRect Window::shownPlace(int width, int height) const
{
    const int shownWidth = holding_ ? heldWidth_ : showWidth_;
    const int shownHeight = holding_ ? heldHeight_ : showHeight_;
    const PictureRect natural = FitAspect(width, height, AspectWidth, AspectHeight);
    const bool capped = natural.width > MaxWindowPictureSide || natural.height > MaxWindowPictureSide;
    const bool scaled = fullscreen_ || capped || shownWidth != showWidth_ || shownHeight != showHeight_;
    return scaled ? FitCentred(width, height, shownWidth, shownHeight)
                  : PlaceCentred(width, height, shownWidth, shownHeight);
}

void Window::setPixels(Overlay& overlay, std::vector<uint8_t> rgba, int width, int height)
{
    if (rgba.size() != static_cast<size_t>(std::max(0, width)) * std::max(0, height) * 4) rgba.clear();
    overlay.pixels = std::move(rgba);
    overlay.width = overlay.pixels.empty() ? 0 : width;
    overlay.height = overlay.pixels.empty() ? 0 : height;
    overlay.dirty = true;
}

void Window::setOverlay(std::vector<uint8_t> rgba, int width, int height)
{
    setPixels(overlay_, std::move(rgba), width, height);
}

void Window::setBottomOverlay(std::vector<uint8_t> rgba, int width, int height)
{
    setPixels(bottomOverlay_, std::move(rgba), width, height);
}

int Window::overlayColumns()
{
    int width = 0, height = 0;
    DrawableSize(AsWindow(window_), &width, &height);
    const PictureRect fit = shownPlace(width, height);
    return std::max(1, fit.width / OverlayScale(fit.height));
}

// Puts top-down RGBA pixels into a texture (made when *texture is 0) that a
// framebuffer (likewise) reads, leaving the show's texture and framebuffer
// bindings and unpack alignment as they were.
void Window::uploadPicture(unsigned* texture, unsigned* framebuffer, const std::vector<uint8_t>& rgba, int width,
                           int height)
{
    GLint activeUnit = 0, boundTexture = 0, boundFramebuffer = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &boundFramebuffer);
    if (!*texture) glGenTextures(1, texture);
    if (!*framebuffer) glGenFramebuffers(1, framebuffer);
    glBindTexture(GL_TEXTURE_2D, *texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, *framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *texture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    glActiveTexture(static_cast<GLenum>(activeUnit));
}

// The overlay's top-left corner at (x, top) in window pixels (GL's y up),
// `width` window pixels wide.
void Window::drawOverlay(Overlay& overlay, int x, int top, int width, int scale)
{
    if (overlay.pixels.empty() || !framebuffers_) return;
    if (overlay.dirty) {
        uploadPicture(&overlay.texture, &overlay.framebuffer, overlay.pixels, overlay.width, overlay.height);
        overlay.dirty = false;
    }
    GLint readFramebuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, overlay.framebuffer);
    // Rows are top-down: the destination runs from the top edge downwards.
    glBlitFramebuffer(0, 0, overlay.width, overlay.height, x, top, x + width, top - overlay.height * scale,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
}

void Window::holdPicture(const std::vector<uint8_t>& mark, int markWidth, int markHeight)
{
    if (!framebuffers_ || holding_) return;
    GLint drawFramebuffer = 0, readFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    FramebufferObject held;
    if (!CreateFramebufferObject(held, showWidth_, showHeight_, ColourInTexture)) {
        DeleteFramebufferObject(held);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
        return;
    }
    {
        const SavedState saved;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, held.framebuffer);
        glBlitFramebuffer(0, 0, showWidth_, showHeight_, 0, 0, showWidth_, showHeight_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        const int scale = OverlayScale(showHeight_);
        if (!mark.empty() && mark.size() == static_cast<size_t>(markWidth) * markHeight * 4 &&
            markWidth * scale <= showWidth_ && markHeight * scale <= showHeight_) {
            unsigned texture = 0, framebuffer = 0;
            uploadPicture(&texture, &framebuffer, mark, markWidth, markHeight);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, held.framebuffer);
            // Rows are top-down: the destination runs from the top edge downwards.
            glBlitFramebuffer(0, 0, markWidth, markHeight, showWidth_ - markWidth * scale, showHeight_, showWidth_,
                              showHeight_ - markHeight * scale, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteTextures(1, &texture);
        }
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    held_ = held;
    heldWidth_ = showWidth_;
    heldHeight_ = showHeight_;
    holding_ = true;
}

void Window::releasePicture()
{
    if (!holding_) return;
    DeleteFramebufferObject(held_);
    holding_ = false;
}

std::vector<uint8_t> Window::readPicture()
{
    const int width = showWidth_, height = showHeight_;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    if (rows.empty()) return rows;
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (framebuffers_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.framebuffer);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
        glReadBuffer(GL_FRONT);
    }
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    if (!framebuffers_) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    // GL's rows run bottom-up.
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> line(stride);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rows.data() + y * stride;
        uint8_t* b = rows.data() + (height - 1 - y) * stride;
        std::memcpy(line.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, line.data(), stride);
    }
    return rows;
}

void Window::waitEvents(int timeoutMs, std::vector<WindowEvent>* events)
{
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, std::max(0, timeoutMs))) return;
    do {
        switch (event.type) {
        case SDL_QUIT: events->push_back(WindowEvent::Close); break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            const bool repeat = event.key.repeat != 0;
            // Held seek keys go on seeking; every other key acts once a press.
            switch (key) {
            case SDLK_ESCAPE: events->push_back(WindowEvent::Escape); break;
            case SDLK_LEFT: events->push_back(WindowEvent::Left); break;
            case SDLK_RIGHT: events->push_back(WindowEvent::Right); break;
            case SDLK_PAGEUP: events->push_back(WindowEvent::PageUp); break;
            case SDLK_PAGEDOWN: events->push_back(WindowEvent::PageDown); break;
            default:
                if (repeat) break;
                if (key == SDLK_SPACE)
                    events->push_back(WindowEvent::Space);
                else if (key == SDLK_HOME)
                    events->push_back(WindowEvent::Home);
                else if (key == SDLK_TAB)
                    events->push_back(WindowEvent::Tab);
                else if (key == SDLK_F11)
                    events->push_back(WindowEvent::ToggleFullscreen);
                else if (key == SDLK_F12)
                    events->push_back(WindowEvent::Screenshot);
                else if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT))
                    events->push_back(WindowEvent::ToggleFullscreen);
                break;
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.windowID != windowId_) break;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) events->push_back(WindowEvent::Close);
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) events->push_back(WindowEvent::Resize);
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) events->push_back(WindowEvent::Expose);
            break;
        default: break;
        }
    } while (SDL_PollEvent(&event));
}
