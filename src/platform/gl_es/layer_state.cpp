// The GL layer's state: matrices, capabilities, queries, fog, texture
// environment, shade and polygon modes, the attribute stacks.
#define VEXILOR_GL_ES_LAYER 1
#include "platform/gl_es/layer_state.h"

#include <cstring>

namespace gles {

namespace {
Layer* layer = nullptr;

constexpr size_t StackDepths[3] = {32, 32, 10};

int StackIndex(GLenum mode)
{
    return mode == GL_PROJECTION ? 1 : mode == GL_TEXTURE ? 2 : 0;
}

// The capabilities the layer keeps itself; the rest are ES's.
bool* LayerCapability(GLenum cap)
{
    LayerAttributes& a = L().a;
    switch (cap) {
    case GL_FOG: return &a.fog;
    case GL_LIGHTING: return &a.lighting;
    case GL_TEXTURE_2D: return &a.texture2D;
    case GL_TEXTURE_GEN_S: return &a.texGen[0];
    case GL_TEXTURE_GEN_T: return &a.texGen[1];
    case GL_TEXTURE_GEN_R: return &a.texGen[2];
    case GL_TEXTURE_GEN_Q: return &a.texGen[3];
    case GL_ALPHA_TEST: return &a.alphaTest;
    case GL_COLOR_LOGIC_OP: return &a.logicOp;
    default: return nullptr;
    }
}

void SetReal(GLenum cap, GLboolean on)
{
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

// Takes a snapshot of every ES value that glPopAttrib may later restore, whatever the mask. The
// mask only decides what glPopAttrib writes back.
RealAttributes ReadReal()
{
    RealAttributes r;
    r.blend = glIsEnabled(GL_BLEND);
    r.depthTest = glIsEnabled(GL_DEPTH_TEST);
    r.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    r.cullFace = glIsEnabled(GL_CULL_FACE);
    r.stencilTest = glIsEnabled(GL_STENCIL_TEST);
    r.dither = glIsEnabled(GL_DITHER);
    glGetIntegerv(GL_BLEND_SRC_RGB, &r.blendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &r.blendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &r.blendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &r.blendDstAlpha);
    glGetIntegerv(GL_VIEWPORT, r.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, r.scissorBox);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, r.clearColour);
    glGetBooleanv(GL_COLOR_WRITEMASK, r.colourMask);
    glGetIntegerv(GL_DEPTH_FUNC, &r.depthFunc);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &r.depthMask);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &r.depthClear);
    glGetIntegerv(GL_FRONT_FACE, &r.frontFace);
    glGetIntegerv(GL_CULL_FACE_MODE, &r.cullMode);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &r.activeUnit);
    return r;
}

void RestoreReal(const RealAttributes& r, GLbitfield mask)
{
    // Blend and dither belong to both the enable group and the colour-buffer group, so either bit
    // restores them. In the same way, each other ES capability below is restored by GL_ENABLE_BIT
    // or by its own group's bit.
    if (mask & (GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT)) SetReal(GL_BLEND, r.blend);
    if (mask & (GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT)) SetReal(GL_DEPTH_TEST, r.depthTest);
    if (mask & (GL_ENABLE_BIT | GL_SCISSOR_BIT)) SetReal(GL_SCISSOR_TEST, r.scissorTest);
    if (mask & (GL_ENABLE_BIT | GL_POLYGON_BIT)) SetReal(GL_CULL_FACE, r.cullFace);
    if (mask & (GL_ENABLE_BIT | GL_STENCIL_BUFFER_BIT)) SetReal(GL_STENCIL_TEST, r.stencilTest);
    if (mask & (GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT)) SetReal(GL_DITHER, r.dither);
    if (mask & GL_COLOR_BUFFER_BIT) {
        // glGetIntegerv returns the blend factors and other enums as GLint, so they are cast back
        // to GLenum before being handed to ES.
        glBlendFuncSeparate(GLenum(r.blendSrcRgb), GLenum(r.blendDstRgb), GLenum(r.blendSrcAlpha),
                            GLenum(r.blendDstAlpha));
        glClearColor(r.clearColour[0], r.clearColour[1], r.clearColour[2], r.clearColour[3]);
        glColorMask(r.colourMask[0], r.colourMask[1], r.colourMask[2], r.colourMask[3]);
    }
    if (mask & GL_DEPTH_BUFFER_BIT) {
        glDepthFunc(GLenum(r.depthFunc));
        glDepthMask(r.depthMask);
        glClearDepthf(r.depthClear);
    }
    if (mask & GL_VIEWPORT_BIT) glViewport(r.viewport[0], r.viewport[1], r.viewport[2], r.viewport[3]);
    if (mask & GL_SCISSOR_BIT) glScissor(r.scissorBox[0], r.scissorBox[1], r.scissorBox[2], r.scissorBox[3]);
    if (mask & GL_POLYGON_BIT) {
        glFrontFace(GLenum(r.frontFace));
        glCullFace(GLenum(r.cullMode));
    }
    if (mask & GL_TEXTURE_BIT) {
        // The layer's own record of the active texture unit is updated as well, so that it keeps
        // matching ES after a pop.
        glActiveTexture(GLenum(r.activeUnit));
        L().activeUnit = GLenum(r.activeUnit);
    }
}

// Copies back only the groups in the mask. A field that belongs to two groups, such as fog or
// alphaTest, is restored if either bit is set.
void RestoreLayer(const LayerAttributes& saved, GLbitfield mask)
{
    LayerAttributes& a = L().a;
    if (mask & GL_CURRENT_BIT) {
        std::memcpy(a.colour, saved.colour, sizeof a.colour);
        std::memcpy(a.texCoord, saved.texCoord, sizeof a.texCoord);
        std::memcpy(a.normal, saved.normal, sizeof a.normal);
    }
    if (mask & GL_ENABLE_BIT) {
        a.fog = saved.fog;
        a.lighting = saved.lighting;
        a.texture2D = saved.texture2D;
        for (int i = 0; i < 4; ++i) a.texGen[i] = saved.texGen[i];
        a.alphaTest = saved.alphaTest;
        a.logicOp = saved.logicOp;
    }
    if (mask & GL_COLOR_BUFFER_BIT) {
        a.alphaTest = saved.alphaTest;
        a.logicOp = saved.logicOp;
    }
    if (mask & GL_FOG_BIT) {
        a.fog = saved.fog;
        a.fogMode = saved.fogMode;
        a.fogDensity = saved.fogDensity;
        a.fogStart = saved.fogStart;
        a.fogEnd = saved.fogEnd;
        std::memcpy(a.fogColour, saved.fogColour, sizeof a.fogColour);
        a.fogSource = saved.fogSource;
    }
    if (mask & GL_LIGHTING_BIT) {
        a.lighting = saved.lighting;
        a.shadeModel = saved.shadeModel;
    }
    if (mask & GL_POLYGON_BIT) {
        a.polygonFront = saved.polygonFront;
        a.polygonBack = saved.polygonBack;
    }
    if (mask & GL_TEXTURE_BIT) {
        a.texture2D = saved.texture2D;
        for (int i = 0; i < 4; ++i) a.texGen[i] = saved.texGen[i];
        a.envMode = saved.envMode;
        a.boundTexture = saved.boundTexture;
        // Unit 0's binding, whichever unit is active.
        GLint unit = GL_TEXTURE0;
        // RestoreReal has already run and may have switched the active unit. The binding is
        // therefore made on unit 0, and the unit found here is made active again afterwards.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        if (unit != GL_TEXTURE0) glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, a.boundTexture);
        if (unit != GL_TEXTURE0) glActiveTexture(GLenum(unit));
    }
    if (mask & GL_TRANSFORM_BIT) a.matrixMode = saved.matrixMode;
}
} // namespace

// A layer with a new context's state.
static Layer* NewLayer()
{
    // Each of the three stacks starts with one identity matrix. Pop never removes the last entry,
    // so back() in Current and Top always has a matrix to return.
    Layer* fresh = new Layer();
    for (auto& stack : fresh->stacks) stack.assign(1, IdentityMatrix());
    return fresh;
}

Layer& L()
{
    // The layer is created on first use, so the entry points below work before StartGlEsLayer has
    // been called.
    if (!layer) layer = NewLayer();
    return *layer;
}

Matrix& Current()
{
    // Returns a reference to the top of the stack chosen by the current matrix mode. The load,
    // transform and projection calls below change that matrix in place.
    return L().stacks[StackIndex(L().a.matrixMode)].back();
}

// The stack index follows StackIndex's order: 0 is modelview, 1 is projection and 2 is texture.
const Matrix& Top(int stack)
{
    return L().stacks[stack].back();
}

} // namespace gles

using namespace gles;

void StartGlEsLayer()
{
    // Throws away all layer state, including the matrix stacks, attribute stacks, display lists
    // and cached program and buffer names, and starts again from a new context's defaults.
    delete layer;
    layer = NewLayer();
}

void vexilor_es_glMatrixMode(GLenum mode)
{
    // Any other mode is ignored, and the previous matrix mode stays in effect.
    if (mode == GL_MODELVIEW || mode == GL_PROJECTION || mode == GL_TEXTURE) L().a.matrixMode = mode;
}

void vexilor_es_glLoadIdentity()
{
    Current() = IdentityMatrix();
}

void vexilor_es_glLoadMatrixf(const GLfloat* m)
{
    // The caller's 16 floats are copied as they are, with no reordering.
    std::memcpy(Current().m, m, sizeof(float) * 16);
}

void vexilor_es_glPushMatrix()
{
    // A push copies the top matrix, so the new top starts out equal to the one beneath it.
    std::vector<Matrix>& stack = L().stacks[StackIndex(L().a.matrixMode)];
    // A full stack is GL_STACK_OVERFLOW in GL, and the matrix stays.
    if (stack.size() < StackDepths[StackIndex(L().a.matrixMode)]) stack.push_back(stack.back());
}

void vexilor_es_glPopMatrix()
{
    std::vector<Matrix>& stack = L().stacks[StackIndex(L().a.matrixMode)];
    // The bottom matrix is never popped, so a pop on a single-entry stack does nothing.
    if (stack.size() > 1) stack.pop_back();
}

void vexilor_es_glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    Rotate(Current(), angle, x, y, z);
}

void vexilor_es_glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    Translate(Current(), x, y, z);
}

void vexilor_es_glScalef(GLfloat x, GLfloat y, GLfloat z)
{
    Scale(Current(), x, y, z);
}

void vexilor_es_glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    // glOrtho's matrix divides by r-l, t-b and f-n, so an equal pair would divide by zero. In that
    // case the current matrix is left unchanged.
    if (l == r || b == t || n == f) return; // GL_INVALID_VALUE
    Current() = Multiply(Current(), OrthoMatrix(float(l), float(r), float(b), float(t), float(n), float(f)));
}

void vexilor_es_gluOrtho2D(GLdouble l, GLdouble r, GLdouble b, GLdouble t)
{
    // GLU defines the 2D form as glOrtho with near -1 and far 1.
    vexilor_es_glOrtho(l, r, b, t, -1.0, 1.0);
}

void vexilor_es_gluPerspective(GLdouble fovY, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    Matrix m;
    // PerspectiveMatrix reports through its return value whether it could build a matrix. When it
    // cannot, the current matrix is kept.
    if (PerspectiveMatrix(fovY, aspect, zNear, zFar, m)) Current() = Multiply(Current(), m);
}

void vexilor_es_gluLookAt(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz, GLdouble ux,
                          GLdouble uy, GLdouble uz)
{
    LookAt(Current(), ex, ey, ez, cx, cy, cz, ux, uy, uz);
}

void vexilor_es_glEnable(GLenum cap)
{
    // A capability the layer keeps itself only sets its flag, and ES is not called. Everything
    // else goes straight to ES.
    if (bool* own = LayerCapability(cap))
        *own = true;
    else
        glEnable(cap);
}

void vexilor_es_glDisable(GLenum cap)
{
    if (bool* own = LayerCapability(cap))
        *own = false;
    else
        glDisable(cap);
}

GLboolean vexilor_es_glIsEnabled(GLenum cap)
{
    // Reads from the same table that glEnable and glDisable write, so the answer always matches
    // the last enable or disable call.
    if (bool* own = LayerCapability(cap)) return *own ? GL_TRUE : GL_FALSE;
    return glIsEnabled(cap);
}

void vexilor_es_glGetIntegerv(GLenum name, GLint* values)
{
    const LayerAttributes& a = L().a;
    switch (name) {
    // These names are answered from the layer's own state rather than from ES.
    case GL_MATRIX_MODE: *values = GLint(a.matrixMode); return;
    case GL_FOG_MODE: *values = GLint(a.fogMode); return;
    case GL_FOG_COORDINATE_SOURCE: *values = GLint(a.fogSource); return;
    case GL_SHADE_MODEL: *values = GLint(a.shadeModel); return;
    // This case writes two values, front then back, so the caller's array must hold at least two.
    case GL_POLYGON_MODE:
        values[0] = GLint(a.polygonFront);
        values[1] = GLint(a.polygonBack);
        return;
    // Reports the caller's program, not any program the layer has bound for its own drawing.
    case GL_CURRENT_PROGRAM: *values = GLint(L().userProgram); return;
    case GL_PIXEL_PACK_BUFFER_BINDING: *values = GLint(L().packBuffer); return;
    // Reports a single viewport, matching the array calls below, which honour only index 0.
    case GL_MAX_VIEWPORTS: *values = 1; return;
    default: glGetIntegerv(name, values); return;
    }
}

void vexilor_es_glGetFloatv(GLenum name, GLfloat* values)
{
    const LayerAttributes& a = L().a;
    switch (name) {
    // Each matrix is read from the top of its own stack, whatever the current matrix mode is.
    case GL_MODELVIEW_MATRIX: std::memcpy(values, Top(0).m, sizeof(float) * 16); return;
    case GL_PROJECTION_MATRIX: std::memcpy(values, Top(1).m, sizeof(float) * 16); return;
    case GL_TEXTURE_MATRIX: std::memcpy(values, Top(2).m, sizeof(float) * 16); return;
    case GL_CURRENT_COLOR: std::memcpy(values, a.colour, sizeof a.colour); return;
    case GL_CURRENT_TEXTURE_COORDS: std::memcpy(values, a.texCoord, sizeof a.texCoord); return;
    case GL_FOG_COLOR: std::memcpy(values, a.fogColour, sizeof a.fogColour); return;
    case GL_FOG_DENSITY: *values = a.fogDensity; return;
    case GL_FOG_START: *values = a.fogStart; return;
    case GL_FOG_END: *values = a.fogEnd; return;
    default: glGetFloatv(name, values); return;
    }
}

const GLubyte* vexilor_es_glGetString(GLenum name)
{
    Layer& l = L();
    if (name == GL_VERSION) {
        // Read as OpenGL 3.0 less GLSL 1.10: fog coordinates, framebuffer
        // objects, pixel buffers and rasterizer discard are there; the
        // show's desktop shaders do not compile, so their plain paths run.
        const char* es = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // The string is kept in the layer so that the returned pointer outlives this call. It
        // stays valid until the next GL_VERSION query rebuilds it. If ES returns null, the text
        // "OpenGL ES" is used instead.
        l.version = std::string("3.0 vexilor GL layer on ") + (es ? es : "OpenGL ES");
        return reinterpret_cast<const GLubyte*>(l.version.c_str());
    }
    if (name == GL_EXTENSIONS) {
        // What the layer offers in desktop terms; no viewport or scissor
        // arrays, so the strip twist takes its batched path without them.
        l.extensions = "GL_EXT_fog_coord GL_ARB_framebuffer_object GL_EXT_framebuffer_blit GL_ARB_pixel_buffer_object";
        return reinterpret_cast<const GLubyte*>(l.extensions.c_str());
    }
    return glGetString(name);
}

void vexilor_es_glHint(GLenum target, GLenum mode)
{
    // The fog hint is dropped, and every other hint is passed on to ES.
    if (target == GL_FOG_HINT) return; // fog is computed per fragment either way
    glHint(target, mode);
}

void vexilor_es_glShadeModel(GLenum mode)
{
    // A value other than GL_FLAT or GL_SMOOTH is ignored.
    if (mode == GL_FLAT || mode == GL_SMOOTH) L().a.shadeModel = mode;
}

void vexilor_es_glPolygonMode(GLenum face, GLenum mode)
{
    // An invalid mode changes neither face. A face other than the three checked below changes
    // nothing either.
    if (mode != GL_POINT && mode != GL_LINE && mode != GL_FILL) return;
    if (face == GL_FRONT || face == GL_FRONT_AND_BACK) L().a.polygonFront = mode;
    if (face == GL_BACK || face == GL_FRONT_AND_BACK) L().a.polygonBack = mode;
}

void vexilor_es_glFogf(GLenum name, GLfloat value)
{
    LayerAttributes& a = L().a;
    switch (name) {
    case GL_FOG_MODE:
        // glFogi passes enums through float. The comparison is exact because enum values below
        // 2^24 convert to float without loss.
        if (value == float(GL_LINEAR) || value == float(GL_EXP) || value == float(GL_EXP2)) a.fogMode = GLenum(value);
        break;
    case GL_FOG_DENSITY:
        // A negative density is rejected, and the old density is kept.
        if (value >= 0.0f) a.fogDensity = value;
        break;
    case GL_FOG_START: a.fogStart = value; break;
    case GL_FOG_END: a.fogEnd = value; break;
    case GL_FOG_COORDINATE_SOURCE:
        if (value == float(GL_FOG_COORDINATE) || value == float(GL_FRAGMENT_DEPTH)) a.fogSource = GLenum(value);
        break;
    default: break;
    }
}

void vexilor_es_glFogi(GLenum name, GLint value)
{
    vexilor_es_glFogf(name, float(value));
}

void vexilor_es_glFogfv(GLenum name, const GLfloat* values)
{
    if (name == GL_FOG_COLOR) {
        // Each component is clamped to [0, 1]. For example, {-0.5, 0.3, 1.2, 1} is stored as {0,
        // 0.3, 1, 1}.
        for (int i = 0; i < 4; ++i) L().a.fogColour[i] = values[i] < 0.0f ? 0.0f : values[i] > 1.0f ? 1.0f : values[i];
        return;
    }
    // For any other name, only the first element is used, as a call to glFogf.
    vexilor_es_glFogf(name, values[0]);
}

void vexilor_es_glTexEnvf(GLenum target, GLenum name, GLfloat value)
{
    // The mode is stored without checking. Other targets and names are ignored.
    if (target == GL_TEXTURE_ENV && name == GL_TEXTURE_ENV_MODE) L().a.envMode = GLenum(value);
}

void vexilor_es_glGetTexEnviv(GLenum target, GLenum name, GLint* value)
{
    // For any other target or name, *value is left untouched.
    if (target == GL_TEXTURE_ENV && name == GL_TEXTURE_ENV_MODE) *value = GLint(L().a.envMode);
}

void vexilor_es_glPushAttrib(GLbitfield mask)
{
    Layer& l = L();
    // Three parallel stacks are pushed together so that their tops always belong to the same push.
    // The whole state is saved, and the mask only takes effect at pop time.
    l.attributeStack.push_back(l.a);
    l.attributeMasks.push_back(mask);
    l.realStack.push_back(ReadReal());
}

void vexilor_es_glPopAttrib()
{
    Layer& l = L();
    // Popping an empty stack does nothing.
    if (l.attributeStack.empty()) return; // GL_STACK_UNDERFLOW
    const GLbitfield mask = l.attributeMasks.back();
    // RestoreReal must run first. It sets the active unit that RestoreLayer then reads back while
    // rebinding unit 0's texture.
    RestoreReal(l.realStack.back(), mask);
    RestoreLayer(l.attributeStack.back(), mask);
    l.attributeStack.pop_back();
    l.attributeMasks.pop_back();
    l.realStack.pop_back();
}

void vexilor_es_glPushClientAttrib(GLbitfield mask)
{
    Layer& l = L();
    // Both groups are saved whatever the mask; the show pushes them together.
    (void)mask;
    l.clientStack.push_back(l.client);
    // Two alignments are pushed per call, pack then unpack, so glPopClientAttrib takes unpack off
    // first.
    l.clientAlignmentStack.push_back(l.packAlignment);
    l.clientAlignmentStack.push_back(l.unpackAlignment);
}

void vexilor_es_glPopClientAttrib()
{
    Layer& l = L();
    if (l.clientStack.empty()) return;
    l.client = l.clientStack.back();
    l.clientStack.pop_back();
    l.unpackAlignment = l.clientAlignmentStack.back();
    l.clientAlignmentStack.pop_back();
    l.packAlignment = l.clientAlignmentStack.back();
    l.clientAlignmentStack.pop_back();
    // The restored alignments are sent to ES again, since glPixelStorei may have changed them
    // after the push.
    glPixelStorei(GL_PACK_ALIGNMENT, l.packAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, l.unpackAlignment);
}

void vexilor_es_glPixelStorei(GLenum name, GLint value)
{
    // The layer's own copies are updated before the call reaches ES, so that a client-attribute
    // push sees the current values.
    if (name == GL_PACK_ALIGNMENT) L().packAlignment = value;
    if (name == GL_UNPACK_ALIGNMENT) L().unpackAlignment = value;
    glPixelStorei(name, value);
}

void vexilor_es_glUseProgram(GLuint program)
{
    // The layer binds its own programs to draw; a program of the caller's is
    // bound for its own calls to ES and reported back.
    L().userProgram = program;
    // Records the program in the draw cache as well, so the layer's next draw does not wrongly
    // skip rebinding its own program.
    L().bound.program = program;
    glUseProgram(program);
}

void vexilor_es_glViewportArrayv(GLuint first, GLsizei count, const GLfloat* values)
{
    // Only viewport 0 is applied. The float values are truncated toward zero, so 10.7 becomes 10.
    if (first == 0 && count > 0) glViewport(GLint(values[0]), GLint(values[1]), GLsizei(values[2]), GLsizei(values[3]));
}

void vexilor_es_glScissorArrayv(GLuint first, GLsizei count, const GLint* values)
{
    // Only scissor box 0 is applied. Indices after the first are ignored.
    if (first == 0 && count > 0) glScissor(values[0], values[1], values[2], values[3]);
}
