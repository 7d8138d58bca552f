#include "platform/offscreen_context.h"

#include "platform/framebuffer_object.h"
#include "platform/gl.h"
#include "platform/gl_entry_points.h"

#include <emscripten/html5.h>

// The page's offscreen context: a WebGL 2 context of a canvas the page never
// shows (the page's own `offscreen` canvas, made here when the page has
// none), drawing into a framebuffer object as everywhere else. The picture
// reaches the page as pixels read back (platform/page.h).

namespace {
constexpr const char* OffscreenCanvas = "#offscreen";

void MakeOffscreenCanvas()
{
    // clang-format off
    EM_ASM({
        if (document.querySelector(UTF8ToString($0))) return;
        const canvas = document.createElement('canvas');
        canvas.id = UTF8ToString($0).substring(1);
        canvas.width = 1;
        canvas.height = 1;
        canvas.hidden = true;
        document.body.appendChild(canvas);
    }, OffscreenCanvas);
    // clang-format on
}
}

OffscreenContext::~OffscreenContext()
{
    if (!context_) return;
    const auto context = static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context_));
    emscripten_webgl_make_context_current(context);
    destroyFramebuffer();
    emscripten_webgl_make_context_current(0);
    emscripten_webgl_destroy_context(context);
}

bool OffscreenContext::create(int width, int height, std::string* error)
{
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (width <= 0 || height <= 0) return fail("the framebuffer size must be positive");
    MakeOffscreenCanvas();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // The canvas itself is never drawn on: everything goes into the framebuffer object.
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    attributes.preserveDrawingBuffer = false;
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(OffscreenCanvas, &attributes);
    if (context <= 0) return fail("this browser offers no WebGL 2 context");
    context_ = reinterpret_cast<void*>(static_cast<intptr_t>(context));
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS)
        return fail("could not make the WebGL 2 context current");
    LoadGlEntryPoints(); // the GL layer starts afresh on this context
    if (!resize(width, height)) return fail("could not create a framebuffer object of that size");
    return true;
}

void OffscreenContext::makeCurrent()
{
    emscripten_webgl_make_context_current(
        static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context_)));
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen_.framebuffer);
}
